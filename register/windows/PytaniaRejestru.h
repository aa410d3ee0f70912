// Boxes and input boxes of the register window's maintenance commands. Kept
// apart from the message-service header so the maintenance code can use the
// register library's own captions next to them.
#pragma once

#include <QString>
#include <optional>

class QWidget;

void BladRejestru(const QString& tekst, const QString& tytul);
void InformacjaRejestru(const QString& tekst, const QString& tytul);
// Yes/No with No as the default; true only for Yes.
bool PytanieRejestru(const QString& tekst, const QString& tytul);
// An input box (objectName "InputBox"); nullopt when cancelled.
std::optional<QString> PodajTekstRejestru(QWidget* rodzic, const QString& tytul, const QString& prompt,
                                          const QString& wartosc);
