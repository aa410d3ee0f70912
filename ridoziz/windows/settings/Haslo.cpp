/*
 * Turns entry passwords into stored hashes, checks typed entries against them or against a daily
 * service code, and writes the settings files with older password forms upgraded on the way.
 * UstawHaslo puts a new hash into Lokalne.Drwsp; at login SprawdzHaslo compares the entry with it
 * through HasloPasuje, or with KodSerwisowy computed from the secret in the shared file. Text to
 * be hashed or compared goes through Postac first, which is why letter case does not count. The
 * hashing cost is shared state behind Limity(), and functions that need libsodium call
 * InicjujSodium before using it.
 */
#include "Haslo.h"

#include "OknaKomunikatow.h"
#include "PomocniczeOkien.h"

#include "Ini.h"
#include "Komunikaty.h"
#include "Log.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sodium.h>

#include <array>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

const QString kPrefiksArgon2id = QStringLiteral("$argon2id$");
const QString kSekcjaUstawien = QStringLiteral("Ustawienia");
constexpr int kBajtySekretu = 32;
// Only the padding width of the code; the modulus in KodSerwisowy has the same number of zeros, so
// the two must change together.
constexpr int kCyfryKodu = 8;

// The lambda does not throw, so call_once counts a failed start as done: it is not retried, and
// each later call throws again. sodium_init gives 1 when the library is already running, hence the
// test for 0 or more.
void InicjujSodium()
{
    static std::once_flag raz;
    static bool dobrze = false;
    std::call_once(raz, [] { dobrze = sodium_init() >= 0; });
    if (!dobrze) throw std::runtime_error("Nie można zainicjować biblioteki libsodium");
}

// Returned by reference so that UstawLimityHasla can assign through it; the defaults are filled in
// on first use.
LimityHasla& Limity()
{
    static LimityHasla limity = DomyslneLimityHasla();
    return limity;
}

// Equal in constant time whatever the lengths: digests are compared, not the texts.
bool RowneStaloczasowo(const QByteArray& a, const QByteArray& b)
{
    InicjujSodium();
    std::array<unsigned char, crypto_generichash_BYTES> da{}, db{};
    crypto_generichash(da.data(), da.size(), reinterpret_cast<const unsigned char*>(a.constData()),
                       static_cast<unsigned long long>(a.size()), nullptr, 0);
    crypto_generichash(db.data(), db.size(), reinterpret_cast<const unsigned char*>(b.constData()),
                       static_cast<unsigned long long>(b.size()), nullptr, 0);
    // sodium_memcmp needs two buffers of equal length; the fixed-size digests provide that even
    // when one text is shorter.
    return sodium_memcmp(da.data(), db.data(), da.size()) == 0;
}

// data() detaches a shared array, so the wipe reaches the real bytes only while no other
// QByteArray shares the buffer. Do not keep copies of what is passed here.
void Wyczysc(QByteArray& b)
{
    if (!b.isEmpty()) sodium_memzero(b.data(), static_cast<size_t>(b.size()));
}

// Typed text as it is compared: upper case, like the edits make it.
QByteArray Postac(const QString& haslo)
{
    return haslo.toUpper().toUtf8();
}

// Accepts exactly 64 hex digits in either letter case; nullopt tells SekretKoduSerwisowego to make
// a new secret.
std::optional<QByteArray> SekretZTekstu(const QString& tekst)
{
    if (tekst.size() != 2 * kBajtySekretu) return std::nullopt;
    // QByteArray::fromHex skips characters that are not hex digits, so without this check a
    // damaged text would quietly become a shorter key.
    for (QChar c : tekst)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return std::nullopt;
    return QByteArray::fromHex(tekst.toLatin1());
}


QLineEdit* PoleHasla(QWidget* rodzic, const char* nazwa)
{
    auto* e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    e->setEchoMode(QLineEdit::Password);
    // "*" for every character, whatever the style's own mask
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    WielkieLitery(e);
    return e;
}

// The buttons belong to the window and are handed back through the references. The layout has no
// parent yet, so the caller must add it to one of its own.
QHBoxLayout* PrzyciskiOkna(QDialog* okno, QPushButton*& ok, QPushButton*& anuluj)
{
    ok = new QPushButton(QStringLiteral("OK"), okno);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    ok->setDefault(true);
    anuluj = new QPushButton(QStringLiteral("Anuluj"), okno);
    anuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    QObject::connect(ok, &QPushButton::clicked, okno, &QDialog::accept);
    QObject::connect(anuluj, &QPushButton::clicked, okno, &QDialog::reject);
    auto* uklad = new QHBoxLayout;
    uklad->addStretch();
    uklad->addWidget(ok);
    uklad->addWidget(anuluj);
    return uklad;
}

}  // namespace

// ---- Stored form --------------------------------------------------------------

bool JestSkrotemHasla(const QString& zapisane)
{
    // "$argon2i$" too: verification reads the variant from the string
    return zapisane.startsWith(kPrefiksArgon2id) || zapisane.startsWith(QStringLiteral("$argon2i$"));
}

// Undoes ZakodujStareHaslo: stored "dcb" is read from its end, b to a, c to b, d to c, and gives
// "abc". A text of spaces only counts as no password.
QString OdkodujStareHaslo(const QString& zapisane)
{
    if (zapisane.trimmed().isEmpty()) return QString();
    QString haslo;
    haslo.reserve(zapisane.size());
    // The index is tested before it is lowered, so the body runs from size - 1 down to 0 and not
    // at all for an empty text.
    for (auto i = zapisane.size(); i-- > 0;) haslo.append(QChar(char16_t(zapisane[i].unicode() - 1)));
    return haslo;
}

// Walks from the last character to the first, so "abc" becomes "dcb". The cast to 16 bits wraps
// 0xFFFF to 0, and decoding wraps it back.
QString ZakodujStareHaslo(const QString& haslo)
{
    QString z;
    z.reserve(haslo.size());
    for (auto i = haslo.size(); i-- > 0;) z.append(QChar(char16_t(haslo[i].unicode() + 1)));
    return z;
}

LimityHasla DomyslneLimityHasla()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

void UstawLimityHasla(const LimityHasla& limity)
{
    // Affects only hashes made from now on; existing ones carry their own limits in the string and
    // still verify.
    Limity() = limity;
}

QString SkrotHasla(const QString& haslo)
{
    // An empty password is stored as "" and not as a hash, which JestSkrotemHasla and UtrwalHaslo
    // then treat as blank.
    if (haslo.isEmpty()) return QString();
    InicjujSodium();
    QByteArray b = Postac(haslo);
    char wynik[crypto_pwhash_STRBYTES] = {};
    // The result holds a random salt and the limits used, so hashing one password twice gives
    // different strings. Compare through HasloPasuje, not by equality.
    const int rc = crypto_pwhash_str(wynik, b.constData(), static_cast<unsigned long long>(b.size()),
                                     Limity().operacje, Limity().pamiec);
    // Wiped before the result is tested, so the password bytes are cleared on the throwing path
    // too.
    Wyczysc(b);
    if (rc != 0) throw std::runtime_error("Nie można utworzyć skrótu hasła (brak pamięci)");
    return QString::fromLatin1(wynik);
}

bool HasloPasuje(const QString& zapisane, const QString& wpisane)
{
    InicjujSodium();
    QByteArray typed = Postac(wpisane);
    bool wynik = false;
    if (JestSkrotemHasla(zapisane)) {
        const QByteArray skrot = zapisane.toLatin1();
        // The variant, salt and limits are read from the stored string, so Limity() plays no part
        // here.
        wynik = crypto_pwhash_str_verify(skrot.constData(), typed.constData(),
                                         static_cast<unsigned long long>(typed.size()))
                == 0;
    } else {
        // Both sides get the same form: stored "dcb" decodes to "abc" and becomes "ABC", as does a
        // typed "Abc". A blank stored form decodes to "" and so matches only an empty entry.
        QByteArray oczekiwane = Postac(OdkodujStareHaslo(zapisane));
        wynik = RowneStaloczasowo(oczekiwane, typed);
        Wyczysc(oczekiwane);
    }
    Wyczysc(typed);
    return wynik;
}

// ---- Service code -------------------------------------------------------------

QString KodSerwisowy(const QByteArray& sekret, const QDate& dzien)
{
    InicjujSodium();
    const QByteArray wiadomosc = dzien.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    // The multi-part calls take the key length as an argument, so the secret may have any size;
    // the one-shot function expects a fixed one.
    crypto_auth_hmacsha256_state stan;
    crypto_auth_hmacsha256_init(&stan, reinterpret_cast<const unsigned char*>(sekret.constData()),
                                static_cast<size_t>(sekret.size()));
    crypto_auth_hmacsha256_update(&stan, reinterpret_cast<const unsigned char*>(wiadomosc.constData()),
                                  static_cast<unsigned long long>(wiadomosc.size()));
    crypto_auth_hmacsha256_final(&stan, mac.data());
    sodium_memzero(&stan, sizeof stan);
    // RFC 4226 dynamic truncation
    const int o = mac[mac.size() - 1] & 0x0F;
    // The offset is 0 to 15, so the last byte read is at most number 18 of the 32. Masking the top
    // bit keeps the number within 31 bits.
    const quint32 liczba = (quint32(mac[o] & 0x7F) << 24) | (quint32(mac[o + 1]) << 16) | (quint32(mac[o + 2]) << 8)
                           | quint32(mac[o + 3]);
    // The remainder is padded with zeros on the left: 2100000042 leaves 42 and gives "00000042".
    return QStringLiteral("%1").arg(liczba % 100000000u, kCyfryKodu, 10, QLatin1Char('0'));
}

QByteArray SekretKoduSerwisowego(const QString& plikWspolny)
{
    InicjujSodium();
    QByteArray sekret;
    // Under the file's lock: two workstations switching the mode on together
    // still end up with one secret.
    ZmienPlikIni(SciezkaPliku(plikWspolny), [&](PlikIni& ini) {
        // A valid secret is taken as it is and nothing is set in the file.
        if (const auto s = SekretZTekstu(ini.CzytajTekst(kSekcjaUstawien, KluczSekretuUHA, QString()))) {
            sekret = *s;
            return;
        }
        // Reached for a missing and for a malformed secret alike. A replaced secret changes the
        // codes for the whole installation. toHex writes 64 digits, which SekretZTekstu accepts on
        // the next read.
        sekret = QByteArray(kBajtySekretu, '\0');
        randombytes_buf(sekret.data(), static_cast<size_t>(sekret.size()));
        ini.ZapiszTekst(kSekcjaUstawien, KluczSekretuUHA, QString::fromLatin1(sekret.toHex()));
    });
    return sekret;
}

QString KodSerwisowyInstalacji(const QString& plikWspolny, const QDate& dzien)
{
    // a secret written into a new file would make a shared file of one key
    if (!PlikIni::Wczytaj(SciezkaPliku(plikWspolny)).Istnial())
        throw std::runtime_error("Brak pliku ustawień wspólnych " + plikWspolny.toStdString());
    // The same call as in SprawdzHaslo, so for one file and one day both arrive at the same code.
    QByteArray sekret = SekretKoduSerwisowego(plikWspolny);
    const QString kod = KodSerwisowy(sekret, dzien);
    Wyczysc(sekret);
    return kod;
}

// ---- Dialogs ------------------------------------------------------------------

TfrmPass::TfrmPass(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    // Only builds the window: OK closes it with Accepted whatever was typed, and SprawdzHaslo
    // checks the entry afterwards.
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("Wejście"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Hasło"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* ukladGrupy = new QVBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("wprowadź hasło"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = PoleHasla(GroupBox1, "Edit1");
    Label1->setBuddy(Edit1);
    ukladGrupy->addWidget(Label1);
    ukladGrupy->addWidget(Edit1);
    uklad->addWidget(GroupBox1);
    uklad->addLayout(PrzyciskiOkna(this, bbtnOK, bbtnAnuluj));
    setMinimumWidth(280);
    Edit1->setFocus();
}

TfrmUstawHaslo::TfrmUstawHaslo(QWidget* wlasciciel)
    : QDialog(wlasciciel)
{
    // The two entries are not compared here; UstawHaslo does that once the window has closed.
    setObjectName(QStringLiteral("frmUstawHaslo"));
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    setModal(true);

    auto* uklad = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Hasło"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* ukladGrupy = new QVBoxLayout(GroupBox1);
    cbUstawHaslo = new QCheckBox(QStringLiteral("wejście do programu chronione hasłem"), GroupBox1);
    cbUstawHaslo->setObjectName(QStringLiteral("cbUstawHaslo"));
    Label1 = new QLabel(QStringLiteral("wprowadź hasło"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = PoleHasla(GroupBox1, "Edit1");
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("powtórz hasło"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = PoleHasla(GroupBox1, "Edit2");
    Label2->setBuddy(Edit2);
    ukladGrupy->addWidget(cbUstawHaslo);
    ukladGrupy->addWidget(Label1);
    ukladGrupy->addWidget(Edit1);
    ukladGrupy->addWidget(Label2);
    ukladGrupy->addWidget(Edit2);
    uklad->addWidget(GroupBox1);
    uklad->addLayout(PrzyciskiOkna(this, bbtnOK, bbtnAnuluj));
    setMinimumWidth(320);
}

bool SprawdzHaslo(QWidget* wlasciciel)
{
    // The day comes from the workstation's local clock, so the accepted service code changes at
    // its midnight.
    return SprawdzHaslo(Ustawienia, PlikUstawien(), QDate::currentDate(), wlasciciel);
}

bool SprawdzHaslo(const TUstawienia& u, const QString& plikWspolny, const QDate& dzien, QWidget* wlasciciel)
{
    // A workstation with its own password switched on uses that even when UHA is set. With both
    // flags off the entry is still compared with Drwsp, so whether to ask at all is the caller's
    // decision.
    const bool trybSerwisowy = u.Wspolne.UHA && !u.Lokalne.Uhl;
    QByteArray sekret;
    if (trybSerwisowy) {
        try {
            // Fetched before the window is shown, so nobody is asked for a code that could not be
            // checked.
            sekret = SekretKoduSerwisowego(plikWspolny);
        } catch (const std::exception& e) {
            // Without the secret no code can be accepted; say why before the caller ends.
            PokazBlad(QString::fromStdString(e.what()));
            return false;
        }
    }

    TfrmPass okno(WlascicielOkna(wlasciciel));
    const bool ok = SerwisKomunikatowProgramu().WykonajOkno(okno) == QDialog::Accepted;
    // The text is copied out before the edit is cleared, and the clearing happens on Cancel as
    // well.
    const QString wpisane = okno.Edit1->text();
    okno.Edit1->clear();
    if (!ok) return false;
    if (trybSerwisowy) {
        const bool wynik = RowneStaloczasowo(KodSerwisowy(sekret, dzien).toLatin1(), Postac(wpisane));
        Wyczysc(sekret);
        return wynik;
    }
    return HasloPasuje(u.Lokalne.Drwsp, wpisane);
}

void UstawHaslo(QWidget* wlasciciel)
{
    UstawHaslo(Ustawienia, wlasciciel);
}

void UstawHaslo(TUstawienia& u, QWidget* wlasciciel)
{
    TfrmUstawHaslo okno(WlascicielOkna(wlasciciel));
    okno.cbUstawHaslo->setChecked(u.Lokalne.Uhl);
    // the edits start empty: the stored password is never shown
    const bool ok = SerwisKomunikatowProgramu().WykonajOkno(okno) == QDialog::Accepted;
    const QString haslo1 = okno.Edit1->text();
    const QString haslo2 = okno.Edit2->text();
    okno.Edit1->clear();
    okno.Edit2->clear();
    if (!ok) return;

    const bool wlaczone = okno.cbUstawHaslo->isChecked();
    if (!wlaczone) {
        // the password is only switched off; it stays for the next time
        u.Lokalne.Uhl = false;
        return;
    }
    const bool ustawione = !u.Lokalne.Drwsp.trimmed().isEmpty();
    // Both edits left blank keep the stored password and just switch it on. With none stored, the
    // code goes on and stores an empty one.
    if (haslo1.isEmpty() && haslo2.isEmpty() && ustawione) {
        u.Lokalne.Uhl = true;
        return;
    }
    // Case is ignored because SkrotHasla upper-cases anyway: "Kot" and "KOT" are one password.
    if (haslo1.toUpper() != haslo2.toUpper()) {
        PokazBlad(QStringLiteral("Błędnie powtórzone hasło."), TytulBledu, FlagiBledu);
        u.Lokalne.Uhl = false;
        return;
    }
    try {
        // Drwsp is assigned only after the hash is made, and Uhl is set last, so a failure leaves
        // both as they were.
        u.Lokalne.Drwsp = SkrotHasla(haslo1);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        return;
    }
    u.Lokalne.Uhl = true;
}

// ---- Writing the workstation file ---------------------------------------------

bool UtrwalHaslo(TUstawienia& u)
{
    QString& d = u.Lokalne.Drwsp;
    if (JestSkrotemHasla(d)) return true;
    if (d.trimmed().isEmpty()) {
        d.clear();
        return true;
    }
    try {
        // If hashing throws, the assignment does not happen and d keeps its legacy form.
        d = SkrotHasla(OdkodujStareHaslo(d));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ZabezpieczKopieHasla(const QString& kopia)
{
    try {
        const auto sciezka = SciezkaPliku(kopia);
        if (!PlikIni::Wczytaj(sciezka).Istnial()) return;
        ZmienPlikIni(sciezka, [](PlikIni& ini) {
            const auto zapisane = ini.Wartosc(kSekcjaUstawien, QStringLiteral("Drwsp"));
            if (!zapisane || zapisane->isEmpty() || JestSkrotemHasla(*zapisane)) return;
            // A temporary settings object carries just the backup's password through UtrwalHaslo,
            // so the settings in memory are not touched.
            TUstawienia tylkoHaslo;
            tylkoHaslo.Lokalne.Drwsp = *zapisane;
            if (UtrwalHaslo(tylkoHaslo)) ini.ZapiszTekst(kSekcjaUstawien, QStringLiteral("Drwsp"), tylkoHaslo.Lokalne.Drwsp);
        });
    } catch (const std::exception&) {
        // a failed backup step is ignored, as at start
    }
}

void ZapiszUstawieniaLokalneZHaslem()
{
    ZapiszUstawieniaLokalneZHaslem(Ustawienia, PlikUstawienLokalnych(), KopiaPlikuUstawienLokalnych());
}

void ZapiszUstawieniaLokalneZHaslem(TUstawienia& u, const QString& plik, const QString& kopia)
{
    // Must come before the write so that the file receives the hash. The result is ignored on
    // purpose: a legacy form that could not be hashed is written as it is and tried again next
    // time.
    UtrwalHaslo(u);
    ZapiszUstawieniaLokalne(u, plik);
    ZabezpieczKopieHasla(kopia);
}

bool ZapiszPotwierdzoneUstawienia(bool wspolne)
{
    // The two writes are independent: a failure of the first is shown and remembered, and the
    // shared file is still tried.
    bool ok = true;
    try {
        ZapiszUstawieniaLokalneZHaslem();
    } catch (const std::exception& e) {
        PokazBlad(TekstBleduUstawienStanowiska + QString::fromStdString(e.what()));
        ok = false;
    }
    if (!wspolne) return ok;
    try {
        ZapiszUstawienia();
    } catch (const std::exception& e) {
        PokazBlad(TekstBleduUstawienWspolnych + QString::fromStdString(e.what()));
        ok = false;
    }
    return ok;
}
