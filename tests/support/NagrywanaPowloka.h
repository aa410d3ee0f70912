// The desktop shell of a test: what the program asks it to open or start is
// recorded, nothing is run.
#pragma once

#include "Powloka.h"

#include <QString>
#include <QStringList>

#include <memory>

class NagrywanaPowloka : public Powloka {
public:
    QStringList otwarte, uruchomione;
    // the arguments of each program started, in the same order
    QList<QStringList> argumenty;
    bool Otworz(const QString& a) override
    {
        otwarte << a;
        return true;
    }
    bool Uruchom(const QString& p, const QStringList& a) override
    {
        uruchomione << p;
        argumenty << a;
        return true;
    }
};

// A recording shell in place of the program's while it lives; the one before
// is put back afterwards.
class PodstawionaPowloka {
public:
    PodstawionaPowloka() : PodstawionaPowloka(std::make_unique<NagrywanaPowloka>()) {}
    ~PodstawionaPowloka() { UstawSerwisPowloki(std::move(poprzednia_)); }
    PodstawionaPowloka(const PodstawionaPowloka&) = delete;
    PodstawionaPowloka& operator=(const PodstawionaPowloka&) = delete;

    // What the shell in place was asked to open, and the programs it was asked to start.
    QStringList& otwarte;
    QStringList& uruchomione;
    QList<QStringList>& argumenty;

private:
    explicit PodstawionaPowloka(std::unique_ptr<NagrywanaPowloka> p)
        : otwarte(p->otwarte), uruchomione(p->uruchomione), argumenty(p->argumenty), poprzednia_(UstawSerwisPowloki(std::move(p)))
    {
    }
    std::unique_ptr<Powloka> poprzednia_;
};
