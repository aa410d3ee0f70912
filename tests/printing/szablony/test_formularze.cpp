// The forms shipped in the program folder and in "form2011/" and "form2013/":
// code page 1250 with CR LF, only known commands and codes, and every one
// runs on the three outputs with a full document.
#include "PomocWydruku.h"

#include "Kwoty.h"
#include "WartoscPola.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

namespace {

// The folder comes from the build as a macro, which has to be a string literal for QStringLiteral
// to accept it.
const QString KatalogDanych = QStringLiteral(TESSAVO_FORMULARZE);
// The empty name stands for the program folder itself; Sciezka handles it separately.
const QStringList Foldery = {"", "form2011", "form2013"};
// Each of these names must exist in all three folders, so adding one here requires the form three
// times.
const QStringList Graficzne = {"Faktura.fkt",
                               "Faktura DUPLIKAT.fkt",
                               "Faktura ProForma.fkt",
                               "Faktura marża.fkt",
                               "Faktura A5 - jedna pozycja.fkt",
                               "Dowód wewnętrzny.fkt",
                               "WZ (nn).fkt",
                               "Faktura korygująca.fkk",
                               "Rachunek.rch",
                               "Rachunek korygujący.rck"};
// Kept out of the list above because its lines use tags in angle brackets instead of commands
// separated by commas.
const QString Iglowa = QStringLiteral("Faktura igłowa.fkt");

QString Sciezka(const QString& folder, const QString& nazwa)
{
    // An empty folder must not go through the joining branch: "/Faktura.fkt" would count as an
    // absolute path, and QDir would then ignore the data folder.
    return QDir(KatalogDanych).filePath(folder.isEmpty() ? nazwa : folder + '/' + nazwa);
}

QStringList Linie(const QString& plik)
{
    const auto linie = CzytajLinie(plik);
    // An unreadable file fails the test but gives an empty list, so the caller goes on with the
    // next form. ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(linie.has_value()) << plik.toStdString();
    return linie.value_or(QStringList());
}

// Fills a document with seller, issuer, payer, buyer, twelve items and correction data, and writes
// the side files the forms read. GoogleTest builds it afresh for each TEST_F, so a test may
// replace the items without affecting another. The tests named FormularzeDane look at the form
// files alone and do without it.
class Formularze : public Srodowisko {
protected:
    Formularze()
    {
        TUstawienia& u = dok.Ustawienia;
        u.Lokalne.MarginesGorny = 5;
        // The left margin of 5 mm comes back in the right-edge check, as 118 dots at 600 dpi.
        u.Lokalne.MarginesLewy = 5;
        u.Lokalne.MinLiczbaPozycji = 5;
        u.Wspolne.DrukujProducenta = true;
        u.Wspolne.DrukowacQRCode = true;
        u.Wspolne.DrukowacLogo = true;
        u.Wspolne.NumerowacProFormy = true;
        u.Wspolne.DodatkoweSplitPayment = true;
        // The picture itself is written at the end of the constructor, before a test runs a form.
        u.Lokalne.PlikLogo = Q(kat / "logo.bmp");
        u.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
        u.Sprzedawca.AdresSprzedawcy = "ul. Długa 15, 60-100 Poznań";
        u.Sprzedawca.NIPSprzedawcy = "5260001246";
        u.Sprzedawca.Bank = "PKO BP#O/Poznań";
        u.Sprzedawca.Konto = "12 1020 4027 0000 1102 0000 0001";
        u.Wystawca.NazwaWystawcy1 = "Biuro Rachunkowe";
        u.Platnik.NazwaPlatnika1 = "Gmina Kórnik";
        u.Platnik.AdresPlatnika = "Plac Niepodległości 1";
        u.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2024 z dnia 01.02.2024";
        dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
        dok.edtAdres = "ul. Szeroka 1, 00-950 Warszawa";
        dok.edtNIP = "1234563218";
        dok.cbPlatnosc = "przelewem";
        dok.rxseDni = 14;
        dok.cbSplitPayment = true;
        dok.DatadoNumer = QDate(2024, 3, 5);
        dok.NumerDokumentu = 17;
        dok.BiezacyNumerProFormy = 4;
        dok.BiezacyNumerWZki = 6;
        dok.BiezacyNumerDowoduWew = 7;
        dok.Oryginal_Kopia = "**** Oryginał ****";
        dok.AdnotacjaMarza = "procedura marży – towary używane";
        dok.memKorekta = "Ilość 10 szt.";
        dok.memPoKorekcie = "Ilość 8 szt.";
        std::vector<PozycjaDokumentu> pozycje;
        // Numbers 3, 6, 9 and 12 get the 8 % rate and the others 23 %, so the document has two
        // rates to sum up.
        for (int i = 1; i <= 12; ++i)
            pozycje.push_back(::Pozycja(QStringLiteral("Papier ksero A4 nr %1").arg(i), i, "14.50", i % 3 ? "23" : "8"));
        // Index 1 is item number 2; it alone gets a second name line.
        pozycje[1].TOWAR2 = "druga linia nazwy";
        UstawPozycje(pozycje);
        // Ten pieces before and eight after the correction, in step with the two memo texts above.
        // The item name has no "nr 1", which is why the test on three outputs accepts both names.
        ZapiszTabelePozycji(kat / "korekta.dbf", {::Pozycja("Papier ksero A4", 10, "14.50")});
        ZapiszTabelePozycji(kat / "pokorekcie.dbf", {::Pozycja("Papier ksero A4", 8, "14.50")});
        // The test on three outputs looks for exactly this line in the printed texts.
        ZapiszLinie(Q(kat / "Dopisz.txt"), {"Towar odebrano bez zastrzeżeń."});
        QImage obraz(60, 20, QImage::Format_RGB32);
        obraz.fill(Qt::blue);
        obraz.save(Q(kat / "logo.bmp"), "BMP");
        // A ready picture in place of the QR code; the one-page test expects it as the second
        // image after the logo.
        obraz.save(Q(kat / "KodQR.bmp"), "BMP");
    }
};

TEST(FormularzeDane, KazdyFolderMaKomplet)
{
    for (const QString& folder : Foldery) {
        QStringList wszystkie = Graficzne;
        wszystkie << Iglowa;
        for (const QString& n : wszystkie)
            EXPECT_TRUE(QFileInfo::exists(Sciezka(folder, n))) << Sciezka(folder, n).toStdString();
    }
    // the names the document workflow looks for
    EXPECT_FALSE(QFileInfo(Sciezka("", "Faktura.fkt")).fileName().contains("nn"));
    // The form must be recognised as one for the needle printer, and an ordinary invoice must not.
    EXPECT_TRUE(SzablonDrukarkiIglowej(Sciezka("form2013", Iglowa)));
    EXPECT_FALSE(SzablonDrukarkiIglowej(Sciezka("form2013", "Faktura.fkt")));
    // only the WZ form is unnumbered, only one form is a duplicate, none is a receipt, only the
    // farmer's invoice is an RR form
    for (const QString& folder : Foldery)
        for (const QFileInfo& f : QDir(QDir(KatalogDanych).filePath(folder)).entryInfoList({"*.fkt", "*.fkk", "*.rch", "*.rck"})) {
            SCOPED_TRACE(f.filePath().toStdString());
            // Comparing the two conditions checks both directions: the WZ form has "nn" in its
            // name, and no other form does. The test is case-sensitive, unlike those that follow.
            // It runs over the files found on disk, so forms missing from the list above are
            // covered too.
            EXPECT_EQ(f.fileName().contains("nn"), f.fileName() == "WZ (nn).fkt");
            EXPECT_EQ(f.fileName().toUpper().contains("DUPLIKAT"), f.fileName() == "Faktura DUPLIKAT.fkt");
            EXPECT_FALSE(f.fileName().toUpper().contains("PARAGON"));
            EXPECT_EQ(f.fileName().toUpper().contains("RR"), f.fileName() == "Faktura VAT RR.fkt");
        }
}

TEST(FormularzeDane, StronaKodowa1250IWierszeCRLF)
{
    for (const QString& folder : Foldery) {
        QStringList wszystkie = Graficzne;
        wszystkie << Iglowa;
        for (const QString& n : wszystkie) {
            SCOPED_TRACE((folder + '/' + n).toStdString());
            // Read as raw bytes, since any conversion of text or line ends would hide what is
            // checked here.
            const std::string b = Bajty(Sciezka(folder, n).toStdString());
            ASSERT_FALSE(b.empty());
            ASSERT_TRUE(b.ends_with("\r\n"));
            for (size_t i = 0; i < b.size(); ++i) {
                // With the check of the ending above, this makes every line end a CR LF pair.
                if (b[i] == '\n') {
                    ASSERT_TRUE(i > 0 && b[i - 1] == '\r') << "LF without CR at " << i;
                }
                // Plain char may be signed, and then a byte such as 0x81 would be negative and
                // never equal the constants.
                const unsigned char z = b[i];
                // bytes code page 1250 leaves undefined, and UTF-8 lead bytes of Polish letters read as 1250
                ASSERT_TRUE(z != 0x81 && z != 0x83 && z != 0x88 && z != 0x90 && z != 0x98) << i;
            }
            const QString tekst = ZCp1250(QByteArray::fromStdString(b));
            // Decoding and encoding again must give the same bytes, so no character is lost or
            // replaced on the way.
            EXPECT_EQ(NaCp1250(tekst).toStdString(), b);
            // In UTF-8 the letter "ą" is C4 85, "ł" is C5 82 and "ó" is C3 B3. Read as 1250, these
            // lead bytes turn into the three letters searched for.
            EXPECT_FALSE(tekst.contains(QRegularExpression("Ä|Ĺ|Ă"))) << "UTF-8 read as 1250";
            // A form whose Polish letters had been stripped would pass the checks above, so at
            // least one must be there.
            EXPECT_TRUE(tekst.contains(QRegularExpression("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"))) << "Polish letters in 1250";
        }
    }
}

TEST(FormularzeDane, TylkoZnanePoleceniaIKody)
{
    const std::set<QString> polecenia = {"PRT", "TEX", "TXP", "LIN", "REC", "LOF", "LON", "PLB", "PLE", "LOG",
                                         "K2P", "P2P", "S2P", "PZC", "PZK", "DOP", "DPX", "POD"};
    const QStringList& kody = KodyPol();
    auto znany = [&](const QString& pole) {
        // A lone quotation mark both starts and ends with a quote, hence the minimum length of
        // two.
        if (pole.startsWith('"')) return pole.size() >= 2 && pole.endsWith('"');
        return kody.contains(pole);
    };
    for (const QString& folder : Foldery)
        for (const QString& n : Graficzne) {
            SCOPED_TRACE((folder + '/' + n).toStdString());
            const QStringList linie = Linie(Sciezka(folder, n));
            EXPECT_TRUE(linie.contains("PRT"));
            // Both count open blocks: the opening command adds one and the closing one takes it
            // away.
            int podpisy = 0, platnik = 0;
            QStringList przelaczenia;
            for (const QString& l : linie) {
                SCOPED_TRACE(l.toStdString());
                // A quoted text may hold no comma: it would be split here, and the line would no
                // longer have ten fields.
                const QStringList p = l.split(',');
                // An empty line fails here as well, since splitting it gives one empty field,
                // which is not a command. The rest of the checks depend on the command, so the
                // test stops.
                ASSERT_TRUE(polecenia.count(p[0])) << "unknown command";
                if (p[0] == "TEX" || p[0] == "TXP") {
                    EXPECT_EQ(p.size(), 10);
                    EXPECT_TRUE(znany(p[9]));
                } else if (p[0] == "PZC" || p[0] == "PZK") {
                    // Six fields, the command included, come before the columns, and each column
                    // takes four. A line with two columns therefore has 14 fields.
                    EXPECT_EQ((p.size() - 6) % 4, 0);
                    // The condition keeps all four fields of a group within the line.
                    for (int k = 6; k + 3 < p.size(); k += 4) {
                        EXPECT_TRUE(znany(p[k])) << p[k].toStdString();
                        EXPECT_TRUE(p[k + 2] == "L" || p[k + 2] == "R");
                    }
                } else if (p[0] == "LOF" || p[0] == "LON") {
                    podpisy += p[0] == "LOF" ? 1 : -1;
                    // Checked at each step: 2 would mean nested blocks, and -1 a block closed
                    // before it was opened.
                    EXPECT_TRUE(podpisy == 0 || podpisy == 1);
                } else if (p[0] == "PLB" || p[0] == "PLE") {
                    platnik += p[0] == "PLB" ? 1 : -1;
                    EXPECT_TRUE(platnik == 0 || platnik == 1);
                } else if (p[0] == "K2P" || p[0] == "S2P" || p[0] == "P2P") {
                    // Kept in the order of the file, because the correction forms are checked for
                    // the sequence and not just for presence.
                    przelaczenia << p[0];
                }
            }
            // A block left open at the end of the form would show as 1.
            EXPECT_EQ(podpisy, 0);
            EXPECT_EQ(platnik, 0);
            // corrections show the lines before and after, then the difference, and end on the document's lines
            if (n.endsWith(".fkk") || n.endsWith(".rck")) EXPECT_EQ(przelaczenia, (QStringList{"K2P", "S2P", "P2P"}));
            else EXPECT_TRUE(przelaczenia.isEmpty());
        }
}

// The codes a form prints with.
std::set<QString> KodyFormularza(const QString& plik)
{
    // Quoted texts go in with their quotes, so a fixed word can be looked up like a code.
    std::set<QString> k;
    for (const QString& l : Linie(plik)) {
        const QStringList p = l.split(',');
        if (p[0] == "TEX" || p[0] == "TXP") k.insert(p.value(9));
        if (p[0] == "PZC" || p[0] == "PZK")
            for (int i = 6; i < p.size(); i += 4) k.insert(p[i]);
        // A line with a single field, such as LOF or PLB without arguments, stands for itself.
        if (p.size() == 1) k.insert(p[0]);
        // These count as codes even with arguments. PZK is entered twice over: by its column codes
        // above and by its own name, which tells a one-item form from the rest.
        if (p[0] == "LOG" || p[0] == "DOP" || p[0] == "DPX" || p[0] == "POD" || p[0] == "PZK") k.insert(p[0]);
    }
    return k;
}

TEST(FormularzeDane, FakturaZawieraObowiazkoweElementy)
{
    // Needed in the main invoice of all three folders; what differs between the folders is listed
    // in ery below.
    const std::set<QString> zawsze = {
        "NFA", "NRF", "O-K", "WN1", "WN2", "WN3", "WAD", "WN_", "DN1", "DN2", "DN3", "DN4", "DN5", "DAD", "DNP",
        "PLB", "O-P", "PL1", "PL2", "PL3", "LPO", "TW1", "ILO", "JMA", "CNA", "UPU", "NTT", "VAT", "VTK", "BRT",
        "SNR", "SVR", "SBR", "SWR", "SB+", "SBS", "ZAP", "PZS", "PLA", "TPL", "WB1", "WKO", "IN1", "LOF", "DOS",
        "WOS", "LOG", "DOP", "POD"};
    struct Era {
        QString folder;
        std::set<QString> kody;
    };
    const Era ery[] = {
        {"", {"DAW", "DAS", "SWW", "SN2", "SV2", "SB2", "SN7", "SN3", "SN0", "SNZ"}},
        {"form2011", {"DAW", "DAS", "SWW", "SN4", "SV4", "SB4", "SN8", "SN5", "SN0", "SNZ", "SNN"}},
        {"form2013", {"DA1", "DA2", "SN4", "SV4", "SB4", "SN8", "SN5", "SN0", "SNZ", "SNN", "SN-"}},
    };
    // The check goes one way: a missing code fails, while an additional one in the form is
    // accepted.
    for (const Era& e : ery) {
        SCOPED_TRACE(e.folder.toStdString());
        const std::set<QString> k = KodyFormularza(Sciezka(e.folder, "Faktura.fkt"));
        for (const QString& kod : zawsze) EXPECT_TRUE(k.count(kod)) << kod.toStdString();
        for (const QString& kod : e.kody) EXPECT_TRUE(k.count(kod)) << kod.toStdString();
        const std::set<QString> korekta = KodyFormularza(Sciezka(e.folder, "Faktura korygująca.fkk"));
        for (const char* kod : {"ODK", "KRK", "PKR", "NRF", "SWR", "SB+", "SBS"})
            EXPECT_TRUE(korekta.count(kod)) << kod;
        const std::set<QString> a5 = KodyFormularza(Sciezka(e.folder, "Faktura A5 - jedna pozycja.fkt"));
        EXPECT_TRUE(a5.count("PZK"));
        // The one-item form must have neither the logo nor, by the line above, lack its
        // single-item command.
        EXPECT_FALSE(a5.count("LOG"));
        const std::set<QString> duplikat = KodyFormularza(Sciezka(e.folder, "Faktura DUPLIKAT.fkt"));
        // The word is looked up with its quotes because the form prints it as fixed text, not
        // through a code.
        EXPECT_TRUE(duplikat.count("\"DUPLIKAT\"") && duplikat.count("DSY"));
        EXPECT_TRUE(KodyFormularza(Sciezka(e.folder, "Faktura marża.fkt")).count("MRZ"));
        EXPECT_TRUE(KodyFormularza(Sciezka(e.folder, "Faktura ProForma.fkt")).count("NRP"));
        EXPECT_TRUE(KodyFormularza(Sciezka(e.folder, "Dowód wewnętrzny.fkt")).count("NRO"));
        EXPECT_TRUE(KodyFormularza(Sciezka(e.folder, "WZ (nn).fkt")).count("NRW"));
    }
}

// Rows under a table stand relative to it, and the preview turns every
// position into whole millimetres: rows of 8 points or more must stay 95 units
// (4 mm) apart, or there they run into each other.
TEST(FormularzeDane, WierszePodTabelaOdsunieteOCalyMilimetrWPodgladzie)
{
    for (const QString& folder : Foldery)
        for (const QString& n : Graficzne) {
            SCOPED_TRACE((folder + '/' + n).toStdString());
            struct Wiersz {
                int y, rozmiar;
                QString tekst;
            };
            // Rows are compared within one starting X only, because texts side by side may share a
            // Y.
            std::map<int, std::vector<Wiersz>> kolumny;  // by x1
            auto sprawdz = [&] {
                for (auto& [x, w] : kolumny) {
                    // The form may list its rows in any order, so they are sorted before
                    // neighbours are compared.
                    std::sort(w.begin(), w.end(), [](const Wiersz& a, const Wiersz& b) { return a.y < b.y; });
                    // Starts at the second row, so a group with one row has nothing to compare.
                    // The size of the upper row decides, and equal Y values are passed over. With
                    // size 8, rows at 100000 and 100095 pass, and 100000 and 100090 do not.
                    for (size_t i = 1; i < w.size(); ++i)
                        if (w[i - 1].rozmiar >= 8 && w[i].y > w[i - 1].y) {
                            EXPECT_GE(w[i].y - w[i - 1].y, 95) << w[i - 1].tekst.toStdString() << " / " << w[i].tekst.toStdString();
                        }
                }
                // Rows counted from different running positions must not be compared, so each
                // group starts empty.
                kolumny.clear();
            };
            for (const QString& l : Linie(Sciezka(folder, n))) {
                const QStringList p = l.split(',');
                // these move the running position the rows count from
                if (p[0] == "PZC" || p[0] == "PZK" || p[0] == "DOP" || p[0] == "DPX") sprawdz();
                else if ((p[0] == "TEX" || p[0] == "TXP") && p[2].toInt() >= 100000)
                    kolumny[p[1].toInt()].push_back({p[2].toInt(), p[7].toInt(), p[9]});
            }
            // The rows after the last moving command have nothing behind them to start the check,
            // so it is called once more.
            sprawdz();
        }
}

TEST_F(Formularze, KazdyFormularzGraficznyDzialaNaTrzechWyjsciach)
{
    for (const QString& folder : Foldery)
        for (const QString& n : Graficzne) {
            const QString plik = Sciezka(folder, n);
            struct Wyjscie {
                const char* nazwa;
                WyjscieRejestrujace w;
            };
            // Built anew for each form, so the entries checked below belong to this run alone.
            Wyjscie wyjscia[] = {{"drukarka", Drukarka(600)}, {"obrazy", Obrazy()}, {"podgląd", Podglad()}};
            for (auto& w : wyjscia) {
                SCOPED_TRACE((folder + '/' + n + ' ' + w.nazwa).toStdString());
                // Counted per output, so the A5 form has to warn once on each of the three.
                int ostrzezenia = 0;
                InterpreterFaktur i(dok, w.w);
                i.UstawOstrzezenia([&](const QString&, const QString&) { ++ostrzezenia; });
                ASSERT_NO_THROW(i.Wykonaj(plik));
                // The job must be closed properly: the end entry comes last, after everything
                // printed.
                EXPECT_EQ(w.w.wpisy().back().rodzaj, Rodzaj::Koniec);
                EXPECT_TRUE(w.w.wpisy().front().pionowo);
                const QStringList t = w.w.teksty();
                // Ordinary forms print the numbered items, while the corrections may take theirs
                // from the tables without a number.
                EXPECT_TRUE(t.contains("Papier ksero A4 nr 1") || t.contains("Papier ksero A4"));
                EXPECT_TRUE(t.contains("Towar odebrano bez zastrzeżeń."));
                // nothing is written past the right edge at x 4500 of the forms
                const double prawa = w.w.cechy().poziomo.licznik == 600 ? 118 + 4500 : 1e9;
                for (const auto& p : w.w.wpisy(Rodzaj::Tekst))
                    if (p.obciecie) {
                        EXPECT_LE(p.obciecie->right(), prawa) << p.opis().toStdString();
                    }
                // the one-item form warns once about the twelve items
                EXPECT_EQ(ostrzezenia, n.contains("A5") ? 1 : 0);
            }
        }
}

TEST_F(Formularze, FakturaNaJednejStronieZKodemQRPonizejTresci)
{
    // Three items replace the twelve of the fixture, so that the invoice fits on one page.
    UstawPozycje({::Pozycja("Papier ksero A4", 20, "14.50"), ::Pozycja("Toner", 2, "189.99"),
                  ::Pozycja("Kalendarz", 5, "32.00", "8")});
    for (const QString& folder : Foldery) {
        SCOPED_TRACE(folder.toStdString());
        auto w = Drukarka(600);
        InterpreterFaktur i(dok, w);
        i.Wykonaj(Sciezka(folder, "Faktura.fkt"));
        EXPECT_EQ(w.liczbaStron(), 1);
        const auto obrazy = w.wpisy(Rodzaj::Obraz);
        // Stops the test on another count, because the second image is read next.
        ASSERT_EQ(obrazy.size(), 2u);  // logo and QR code
        const QRectF qr = obrazy[1].ramka;
        // nothing but the credit line comes down to the square of the QR code
        for (const auto& p : w.wpisy()) {
            if (p.rodzaj == Rodzaj::Tekst && !p.tekst.startsWith("\"Tessavo\"")) {
                // A text with a clipping rectangle is measured by its lower edge, one without by
                // its Y position.
                EXPECT_LT(p.obciecie ? p.obciecie->bottom() : p.pozycja.y(), qr.top()) << p.opis().toStdString();
            } else if (p.rodzaj == Rodzaj::Linia) {
                // A line may be drawn upwards, so the lower of its two ends is taken.
                EXPECT_LT(std::max(p.odcinek.y1(), p.odcinek.y2()), qr.top());
            } else if (p.rodzaj == Rodzaj::Prostokat) {
                EXPECT_LT(p.ramka.bottom(), qr.top()) << p.opis().toStdString();
            }
        }
        // 20 * 14.50 + 2 * 189.99 is 669.98, or 824.08 with 23 %. 5 * 32.00 is 160.00, or 172.80
        // with 8 %. Together they make 996.88.
        EXPECT_NE(w.znajdzTekst("996,88"), nullptr);
    }
}

TEST(FormularzeDane, FormularzDrukarkiIglowejMaPoprawneZnaczniki)
{
    // Tags that steer the printout and print no field of their own; they are written in lower case
    // and take the width 00.
    const std::set<QString> sterujace = {"lof", "lon", "k2p", "p2p", "dop"};
    const QStringList& kody = KodyPol();
    // Describes eight characters such as "<nrf,12>": a code of three, a comma or semicolon, two
    // digits and one closing character, which is checked separately below.
    const QRegularExpression znacznik("^<(.{3})([,;])(\\d\\d).$");
    for (const QString& folder : Foldery) {
        SCOPED_TRACE(folder.toStdString());
        const QStringList linie = Linie(Sciezka(folder, Iglowa));
        int pozycje = 0;
        std::set<QString> uzyte;
        for (const QString& l : linie) {
            SCOPED_TRACE(l.toStdString());
            EXPECT_LE(l.size(), 254);
            // A line starting with a semicolon is skipped, so it must not contain a tag that would
            // be expected to work.
            if (l.startsWith(';')) {
                EXPECT_FALSE(l.contains('<'));
                continue;
            }
            if (l.contains("<lpo")) ++pozycje;
            for (qsizetype i = l.indexOf('<'); i >= 0; i = l.indexOf('<', i + 1)) {
                // Counted from 1, a tag of eight characters that starts at 247 ends at 254, the
                // longest line allowed above.
                EXPECT_LE(i + 1, 247);
                const auto m = znacznik.match(l.mid(i, 8));
                ASSERT_TRUE(m.hasMatch()) << l.mid(i, 8).toStdString();
                // Within the line for certain, because the match has just proved eight characters
                // from i on.
                EXPECT_EQ(l.at(i + 7), '>');
                const QString kod = m.captured(1);
                EXPECT_TRUE(kody.contains(kod.toUpper()) || sterujace.count(kod)) << kod.toStdString();
                if (sterujace.count(kod)) {
                    EXPECT_EQ(m.captured(3), "00");
                }
                // Stored in capitals, so lower-case tags such as "dop" are found by the list
                // below.
                uzyte.insert(kod.toUpper());
            }
        }
        // One line with the item number serves as the pattern for the items, so a second would be
        // an error in the form.
        EXPECT_EQ(pozycje, 1);
        for (const char* k : {"NRF", "WN_", "DNP", "TW1", "NTT", "VTK", "BRT", "SBR", "SWR", "SBS", "DOP", "LOF", "LON", "F15", "FFF"})
            EXPECT_TRUE(uzyte.count(k)) << k;
    }
}

}  // namespace
