// Handing a message to the desktop's mail program (xdg-email). The program
// never sends mail itself: the mail program shows its compose window and the
// user checks, completes and sends the message there.
#pragma once

#include <QString>
#include <QStringList>

// Results of WyslijEmail: 0, -1, or a code of the table behind TekstBleduEmail.
inline constexpr int EmailPrzekazany = 0;          // handed to the mail program
inline constexpr int EmailBrakProgramu = -1;       // no xdg-email, no mail program, or it failed
inline constexpr int EmailBlad = 2;                // xdg-email refused its command line
inline constexpr int EmailBrakZalacznika = 11;     // an attachment does not exist
inline constexpr int EmailBladOtwarciaZalacznika = 12;  // an attachment cannot be read
inline constexpr int EmailBladZapisuZalacznika = 13;    // the send's folder cannot be written
inline constexpr int EmailNieprawidlowiOdbiorcy = 25;   // a recipient is not one plain address

// How long WyslijEmail waits for xdg-email to end; a mail program that is
// still running then has the message (handed over, result 0).
inline constexpr int OczekiwanieNaProgramPocztowyMs = 5000;

// The text of a result code ("Przerwane przez użytkownika", ...); -1 gives
// "Brak programu pocztowego."; 0, 7 and unknown codes give an empty text.
QString TekstBleduEmail(int kod);

// One plain address: not blank, no leading "-", no control character and
// none of ? & = , ; < > " ' (xdg-email turns its arguments into a mailto:
// address, where these would add fields or recipients). Surrounding blanks
// are ignored.
bool PoprawnyAdresEmail(const QString& adres);
// "Niepoprawny adres e-mail nabywcy: " + adres
QString KomunikatNiepoprawnegoAdresu(const QString& adres);

// xdg-email's argument list, in this order: "--utf8"; "--cc" a per CC entry;
// "--bcc" b per BCC entry; "--subject" s; "--body" b; "--attach" + absolute
// path per attachment; the To addresses. Every To entry is taken; the CC,
// BCC and attachment lists only when their first entry, trimmed, is not
// blank (then every entry). A blank entry, subject or body is never an
// argument; addresses are passed trimmed. There is no sender. The body's
// CR LF line breaks are passed as LF: xdg-email makes each line break CR LF.
QStringList ArgumentyXdgEmail(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                              const QStringList& zalaczniki, const QString& tresc, const QString& temat);

// Hands the message to the mail program and returns the result code.
// - A non-blank To, CC or BCC entry that is not PoprawnyAdresEmail: the error
//   box KomunikatNiepoprawnegoAdresu, result 25, nothing copied or handed over.
// - The attachments (by the list rule above) are copied into a new folder of
//   their own under KatalogRoboczy + "/Email/", names kept, and the copies are
//   attached: a slow mail program never takes the next message's files.
// - xdg-email is run with ArgumentyXdgEmail (no shell) and awaited at most
//   OczekiwanieNaProgramPocztowyMs with the message loop running (user input
//   held back); still running then counts as handed over. Its status: 0 -> 0,
//   1 -> 2, 2 -> 11, 5 -> 12; 3, 4, any other failure or no xdg-email -> -1.
// - A non-zero result shows the information box "Nie można wysłać emaila.  "
//   + TekstBleduEmail(result) + the send's folder, which is also opened in
//   the desktop shell so the files can be attached by hand.
// The sender name and address are accepted and ignored (xdg-email has none).
int WyslijEmail(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                const QStringList& zalaczniki, const QString& tresc, const QString& temat,
                const QString& nazwaNadawcy = {}, const QString& adresNadawcy = {});

// WyslijEmail with its folder and wait given (tests): the send's folder is made
// under `katalogWysylek`; `folderWysylki` (may be null) receives its path, or an
// empty text when none was made.
int WyslijEmailZ(const QStringList& doKogo, const QStringList& dw, const QStringList& udw,
                 const QStringList& zalaczniki, const QString& tresc, const QString& temat,
                 const QString& katalogWysylek, int oczekiwanieMs, QString* folderWysylki = nullptr);
