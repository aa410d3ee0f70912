/*
 * Signs bytes with libsodium key pairs made on the spot and checks that verification passes for
 * the same bytes, the same signature and the matching public key in hex, and fails when one of
 * them differs. The first test works in memory, the second goes through files on disk.
 */
#include "PodpisAktualizacji.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Klucz {
    unsigned char Jawny[crypto_sign_PUBLICKEYBYTES];
    unsigned char Tajny[crypto_sign_SECRETKEYBYTES];
    Klucz()
    {
        // sodium_init returns 1 when the library is already set up, so a second key in the same
        // process passes too; only a negative result is a failure.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(Jawny, Tajny);
    }
    QString Hex() const { return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Jawny), sizeof Jawny).toHex()); }
    QByteArray Podpis(const QByteArray& dane) const
    {
        // The buffer needs its full size before libsodium writes into it. The length isn't asked
        // for, as a detached signature always has crypto_sign_BYTES bytes.
        QByteArray p(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(p.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(dane.constData()),
                             static_cast<unsigned long long>(dane.size()), Tajny);
        return p;
    }
};

}  // namespace

TEST(PodpisAktualizacji, OnlyTheKeysSignatureOverTheseBytesPasses)
{
    const Klucz k;
    // The literal is split because E and F are hex digits and would be taken into the \x7f escape.
    // The length is 1 + 13 = 14, so left(13) below drops just the last byte.
    const QByteArray plik("\x7f" "ELF konwerter", 14);
    const QByteArray podpis = k.Podpis(plik);
    EXPECT_TRUE(PodpisPoprawny(plik, podpis, k.Hex()));
    EXPECT_TRUE(PodpisPoprawny(plik, podpis, k.Hex().toUpper()));

    QByteArray inny = plik;
    inny[3] = 'x';
    QByteArray zlyPodpis = podpis;
    // Flipping one bit changes the byte whatever its value, which assigning a fixed character
    // would not ensure.
    zlyPodpis[0] = char(zlyPodpis[0] ^ 1);
    const Klucz obcy;
    struct Przypadek {
        const char* Nazwa;
        QByteArray Plik, Podpis;
        QString Klucz;
    };
    // Each row spoils one thing. The key ending in "zz" still has 64 characters, so only its
    // digits are wrong, while left(62) gives 31 bytes instead of 32.
    const Przypadek przypadki[] = {
        {"another file", inny, podpis, k.Hex()},
        {"a file cut short", plik.left(13), podpis, k.Hex()},
        {"a changed signature", plik, zlyPodpis, k.Hex()},
        {"a signature with a byte more", plik, podpis + '\n', k.Hex()},
        {"another key", plik, podpis, obcy.Hex()},
        {"a key that is not hex", plik, podpis, k.Hex().left(62) + QStringLiteral("zz")},
        {"a key too short", plik, podpis, k.Hex().left(62)},
        {"no key", plik, podpis, QString()},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        EXPECT_FALSE(PodpisPoprawny(p.Plik, p.Podpis, p.Klucz));
    }
}

TEST(PodpisAktualizacji, FilesAreJudgedAsTheirBytes)
{
    const Klucz k;
    QTemporaryDir kat;
    const QString plik = kat.filePath(QStringLiteral("telmarim2.pobrany"));
    const QString sig = kat.filePath(QStringLiteral("telmarim2.sig.pobrany"));
    const QByteArray dane(1000, 'k');
    const auto zapisz = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(b), b.size());
    };
    zapisz(plik, dane);
    zapisz(sig, k.Podpis(dane));
    EXPECT_TRUE(PodpisPlikuPoprawny(plik, sig, k.Hex()));
    // The signature file is taken as raw bytes: a line break at its end is not trimmed and makes
    // the signature invalid.
    zapisz(sig, k.Podpis(dane) + "\r\n");
    EXPECT_FALSE(PodpisPlikuPoprawny(plik, sig, k.Hex()));
    // A signature file that isn't there gives false, just as a wrong signature does.
    EXPECT_FALSE(PodpisPlikuPoprawny(plik, sig + QStringLiteral("x"), k.Hex()));
}
