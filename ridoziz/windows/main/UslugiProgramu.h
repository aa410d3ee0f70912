// The program's services context: the real windows and the company-register
// controller behind the context that main.cpp hands to the main window.
#pragma once

#include "Naglowek.h"
#include "Uslugi.h"

#include <memory>

class TGUSController;

// The rate dialog on the program's settings, with the header's rate values.
EdycjaKursuWaluty EdycjaKursuWalutyProgramu();

// The ordinary print of one copy: the kept printer, or into the PDF file
// `plikPDF`; why the copy did not come, empty when it did.
QString DrukujKopieNaDrukarce(const tessavo::wydruk::WidokDokumentu& dok, const QString& wzor, const QString& plikPDF);
// Why the ordinary print cannot start; empty when it can.
QString BladDrukarkiSystemu(const QString& plikPDF);
// The file dialog of a print to PDF; empty when cancelled.
QString WybierzPlikPDFOknem(const QString& proponowany);

class UslugiProgramu {
public:
    // Empty until Podlacz: what the main window's creation steps open still
    // runs without the other windows.
    UslugiProgramu();
    // The real windows, and the company register at the address the settings give.
    void Podlacz();
    ~UslugiProgramu();
    UslugiProgramu(const UslugiProgramu&) = delete;
    UslugiProgramu& operator=(const UslugiProgramu&) = delete;

    const Uslugi& uslugi() const { return uslugi_; }
    // nullptr before Podlacz
    const TGUSController* gus() const { return gus_.get(); }

private:
    std::unique_ptr<TGUSController> gus_;
    Uslugi uslugi_;
};
