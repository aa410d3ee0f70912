// Opening files and addresses with the desktop's opener, and starting our own
// programs. Always an absolute path and an argument list, never a shell string.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Powloka {
public:
    virtual ~Powloka() = default;
    // A web address or a local file in the program that opens it; false when nothing could.
    virtual bool Otworz(const QString& adresLubPlik) = 0;
    // Starts a program without waiting for it.
    virtual bool Uruchom(const QString& program, const QStringList& argumenty = {}) = 0;
};

// The service in use: the desktop's one in a window program (installed at
// start, UslugiPulpitu.h), a recording fake in tests, else PowlokaBezPulpitu.
Powloka& SerwisPowloki();
// Replaces the service; returns the previous one.
std::unique_ptr<Powloka> UstawSerwisPowloki(std::unique_ptr<Powloka> nowy);

// Without a desktop nothing opens; our programs still start.
class PowlokaBezPulpitu : public Powloka {
public:
    bool Otworz(const QString& adresLubPlik) override;
    bool Uruchom(const QString& program, const QStringList& argumenty = {}) override;
};
