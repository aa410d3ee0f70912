// A fresh folder per test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Creates a uniquely named folder under the system's temporary directory and deletes it with its
// contents on destruction; copying is disabled so that two objects cannot both remove the same
// folder.
class TymczasowyKatalog {
public:
    TymczasowyKatalog()
    {
        std::string wzor = (std::filesystem::temp_directory_path() / "tessavo-XXXXXX").string();
        if (!::mkdtemp(wzor.data())) std::abort();
        sciezka_ = wzor;
    }
    ~TymczasowyKatalog()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(sciezka_, ec);
    }
    TymczasowyKatalog(const TymczasowyKatalog&) = delete;
    TymczasowyKatalog& operator=(const TymczasowyKatalog&) = delete;

    const std::filesystem::path& sciezka() const { return sciezka_; }
    std::filesystem::path operator/(const std::string& n) const { return sciezka_ / n; }

private:
    std::filesystem::path sciezka_;
};
