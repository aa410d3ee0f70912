// A fake xdg-email first on PATH while it lives: every run records its
// arguments (call n into "argv<n>", NUL-separated) and ends with the status
// set by the test (0 unless told), or hangs until released. With Tryb::Brak
// there is no xdg-email at all: PATH holds only an empty folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

class FalszywyXdgEmail {
public:
    enum class Tryb { Jest, Brak };

    explicit FalszywyXdgEmail(Tryb tryb = Tryb::Jest) : poprzedniPath_(qgetenv("PATH"))
    {
        if (!katalog_.isValid() || katalog_.path().contains(u'\'')) std::abort();
        QDir(katalog_.path()).mkdir(QStringLiteral("bin"));
        UstawStatus(0);
        if (tryb == Tryb::Jest) {
            const QString d = katalog_.path();
            // A hang ends when released, when this fake's folder is gone, or after about 60 s.
            const QString skrypt = QStringLiteral(
                                       "#!/bin/sh\n"
                                       "d='%1'\n"
                                       "echo x >> \"$d/licznik\"\n"
                                       "n=$(wc -l < \"$d/licznik\")\n"
                                       "printf '%s\\0' \"$@\" > \"$d/argv$n.tmp\"\n"
                                       "mv \"$d/argv$n.tmp\" \"$d/argv$n\"\n"
                                       "if [ -e \"$d/wisi\" ]; then\n"
                                       "  i=0\n"
                                       "  while [ -e \"$d/wisi\" ] && [ ! -e \"$d/zwolnij\" ] && [ $i -lt 1200 ]; do\n"
                                       "    sleep 0.05; i=$((i+1))\n"
                                       "  done\n"
                                       "fi\n"
                                       "exit $(cat \"$d/status\")\n")
                                       .arg(d);
            QFile plik(d + QStringLiteral("/bin/xdg-email"));
            if (!plik.open(QIODevice::WriteOnly) || plik.write(skrypt.toUtf8()) < 0) std::abort();
            plik.close();
            plik.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("PATH", QFile::encodeName(d + QStringLiteral("/bin")) + ':' + poprzedniPath_);
        } else {
            qputenv("PATH", QFile::encodeName(katalog_.path() + QStringLiteral("/bin")));
        }
    }
    ~FalszywyXdgEmail()
    {
        Zwolnij();
        qputenv("PATH", poprzedniPath_);
    }
    FalszywyXdgEmail(const FalszywyXdgEmail&) = delete;
    FalszywyXdgEmail& operator=(const FalszywyXdgEmail&) = delete;

    // The exit status of the next runs.
    void UstawStatus(int status) { Zapisz(QStringLiteral("status"), QByteArray::number(status) + '\n'); }
    // The next runs wait (after recording) until Zwolnij or the end of this fake.
    void Zawies() { Zapisz(QStringLiteral("wisi"), {}); }
    void Zwolnij() { Zapisz(QStringLiteral("zwolnij"), {}); }

    int liczbaWywolan() const
    {
        QFile plik(katalog_.path() + QStringLiteral("/licznik"));
        return plik.open(QIODevice::ReadOnly) ? int(plik.readAll().count('\n')) : 0;
    }
    // The arguments of run n (1-based); 0 is the last run. Empty when there was none.
    QStringList argumenty(int n = 0) const
    {
        if (n == 0) n = liczbaWywolan();
        QFile plik(katalog_.path() + QStringLiteral("/argv") + QString::number(n));
        if (!plik.open(QIODevice::ReadOnly)) return {};
        QByteArray dane = plik.readAll();
        QStringList wynik;
        if (dane.isEmpty()) return wynik;
        dane.chop(1);  // the last NUL
        for (const QByteArray& a : dane.split('\0')) wynik << QString::fromUtf8(a);
        return wynik;
    }
    QString katalog() const { return katalog_.path(); }

private:
    void Zapisz(const QString& nazwa, const QByteArray& tresc)
    {
        QFile plik(katalog_.path() + u'/' + nazwa);
        if (plik.open(QIODevice::WriteOnly)) plik.write(tresc);
    }

    QByteArray poprzedniPath_;
    QTemporaryDir katalog_;
};
