// The entry password of a workstation and the daily service code.
//
// `Ustawienia.Lokalne.Drwsp` always holds the password in its stored form:
// an Argon2id hash ("$argon2id$...", libsodium) for a password set by this
// program, the legacy form of older installations (the password reversed, each
// UTF-16 code raised by one) until the next write of the workstation file, or
// blank for an empty password. The password itself is never kept, shown or logged.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QString>

#include <cstddef>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct TUstawienia;

// ---- Stored form --------------------------------------------------------------

// The hashed form (as opposed to the legacy one or blank).
bool JestSkrotemHasla(const QString& zapisane);
// The legacy form back into the password (reverse order, each code lowered by one).
QString OdkodujStareHaslo(const QString& zapisane);
// The legacy form of a password (for tests and for reading old files only).
QString ZakodujStareHaslo(const QString& haslo);
// The hashed form of the upper-cased password; "" for an empty one. Throws
// std::runtime_error when the hash cannot be made (out of memory).
QString SkrotHasla(const QString& haslo);
// Whether the typed text matches the stored form, ignoring letter case. A blank
// stored form accepts only an empty entry. Constant-time.
bool HasloPasuje(const QString& zapisane, const QString& wpisane);

// Cost of the hash: libsodium's interactive limits unless changed.
struct LimityHasla {
    unsigned long long operacje;
    std::size_t pamiec;
};
LimityHasla DomyslneLimityHasla();
// For tests, so that hashing stays quick under the sanitizers.
void UstawLimityHasla(const LimityHasla& limity);

// ---- Service code (shared UHA mode) -----------------------------------------

// Shared CONFIG.INI, [Ustawienia]: the installation's secret (64 hex digits).
inline const QString KluczSekretuUHA = QStringLiteral("KluczUHA");
// 8 digits: HMAC-SHA256 of the day "yyyyMMdd" under the secret, truncated as in HOTP.
QString KodSerwisowy(const QByteArray& sekret, const QDate& dzien);
// The secret of the shared file, made at random under the file's lock when it
// is missing or malformed, so every workstation of the installation gets the
// same one. Throws std::runtime_error naming the file.
QByteArray SekretKoduSerwisowego(const QString& plikWspolny);
// The code of that day for the installation whose shared file is given, the
// one the login accepts: the secret is read, or made as the login makes it.
// Throws std::runtime_error naming the file when it is missing (no
// installation there), damaged, or cannot be read or written.
QString KodSerwisowyInstalacji(const QString& plikWspolny, const QDate& dzien);

// ---- Dialogs ------------------------------------------------------------------

class TfrmPass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPass(QWidget* wlasciciel = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
};

class TfrmUstawHaslo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUstawHaslo(QWidget* wlasciciel = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox* cbUstawHaslo;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* bbtnOK;
    QPushButton* bbtnAnuluj;
};

// The login: true when OK was pressed and the entry matches the expected
// password: the service code of today when UHA is on and Uhl off, else Drwsp.
// One try; the caller ends the program on false.
bool SprawdzHaslo(QWidget* wlasciciel = nullptr);
bool SprawdzHaslo(const TUstawienia& u, const QString& plikWspolny, const QDate& dzien,
                  QWidget* wlasciciel = nullptr);

// The password settings dialog; changes Uhl and Drwsp in memory only.
void UstawHaslo(QWidget* wlasciciel = nullptr);
void UstawHaslo(TUstawienia& u, QWidget* wlasciciel = nullptr);

// ---- Writing the workstation file ---------------------------------------------

// A legacy Drwsp becomes its hash in memory (blank becomes ""). False when the
// hash could not be made; the legacy form then stays until a later write.
bool UtrwalHaslo(TUstawienia& u);
// A legacy Drwsp in the backup "gifnoclok" becomes its hash; the rest of the
// backup stays as it was. Failures are ignored, as for every backup step.
void ZabezpieczKopieHasla(const QString& kopia);
// The close's write of the workstation file: UtrwalHaslo, ZapiszUstawieniaLokalne,
// ZabezpieczKopieHasla. Throws as ZapiszUstawieniaLokalne does.
void ZapiszUstawieniaLokalneZHaslem();
void ZapiszUstawieniaLokalneZHaslem(TUstawienia& u, const QString& plik, const QString& kopia);
// What the user confirmed in a dialog, written at once, so that a program killed
// later keeps it: the workstation file as the close writes it and, with
// `wspolne`, the shared keys this workstation changed. Each file is replaced
// atomically. A failure is shown in a box naming the file; false then.
bool ZapiszPotwierdzoneUstawienia(bool wspolne = true);
// The boxes' openings, as the close shows them too.
inline const QString TekstBleduUstawienStanowiska = QStringLiteral("Nie udało się zapisać ustawień stanowiska:\r\n");
inline const QString TekstBleduUstawienWspolnych = QStringLiteral("Nie udało się zapisać ustawień wspólnych:\r\n");
