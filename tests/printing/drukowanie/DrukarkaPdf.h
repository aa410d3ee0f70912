// The printer of the PDF print tests: 300 dpi, A4, into one file.
#pragma once

#include "Sciezki.h"

#include <QPageSize>
#include <QPrinter>

#include <filesystem>
#include <memory>

inline std::unique_ptr<QPrinter> DrukarkaPdf(const std::filesystem::path& plik)
{
    auto d = std::make_unique<QPrinter>(QPrinter::HighResolution);
    d->setOutputFormat(QPrinter::PdfFormat);
    d->setResolution(300);
    d->setPageSize(QPageSize(QPageSize::A4));
    d->setOutputFileName(Q(plik));
    return d;
}
