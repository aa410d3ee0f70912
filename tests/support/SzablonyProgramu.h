// The program folder with every table template the program ships.
#pragma once

#include "Pliki.h"
#include "Tabela.h"
#include "UkladyTabel.h"

#include <filesystem>

// Makes the folder and every template not yet there; "Pozycje" and "pozycje"
// are one template to a case-insensitive open.
inline void UtworzSzablony(const std::filesystem::path& program)
{
    std::filesystem::create_directories(program);
    for (const auto& s : tessavo::xbase::szablony())
        if (!tessavo::pliki::istnieje(program / s.nazwa)) tessavo::xbase::Tabela::utworz(program / s.nazwa, *s.uklad);
}
