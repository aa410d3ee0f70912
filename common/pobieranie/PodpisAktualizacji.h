// The check of a downloaded converter update: an Ed25519 signature, detached,
// over the whole file, by the public key from the settings (64 hex digits).
// Header only: whoever includes it links libsodium.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sodium.h>

#include <algorithm>
#include <cctype>

// True only for a key of 64 hex digits and a signature of exactly 64 bytes
// that the key made over exactly `dane`.
inline bool PodpisPoprawny(const QByteArray& dane, const QByteArray& podpis, const QString& kluczHex)
{
    const QByteArray hex = kluczHex.toLatin1();
    if (hex.size() != 2 * crypto_sign_PUBLICKEYBYTES
        || !std::all_of(hex.begin(), hex.end(), [](char z) { return std::isxdigit(static_cast<unsigned char>(z)); }))
        return false;
    const QByteArray klucz = QByteArray::fromHex(hex);
    if (klucz.size() != crypto_sign_PUBLICKEYBYTES || podpis.size() != crypto_sign_BYTES || sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(podpis.constData()),
                                       reinterpret_cast<const unsigned char*>(dane.constData()),
                                       static_cast<unsigned long long>(dane.size()),
                                       reinterpret_cast<const unsigned char*>(klucz.constData())) == 0;
}

// The same over the files as downloaded; false when either cannot be read.
inline bool PodpisPlikuPoprawny(const QString& plik, const QString& plikPodpisu, const QString& kluczHex)
{
    QFile f(plik), p(plikPodpisu);
    if (!f.open(QIODevice::ReadOnly) || !p.open(QIODevice::ReadOnly)) return false;
    const QByteArray podpis = p.read(crypto_sign_BYTES + 1);
    const QByteArray dane = f.readAll();
    if (f.error() != QFileDevice::NoError || p.error() != QFileDevice::NoError) return false;
    return PodpisPoprawny(dane, podpis, kluczHex);
}
