// Errors of the table engine. Every message is Polish and names the file.
#pragma once

#include <stdexcept>
#include <string>

namespace tessavo::xbase {

class BladXbase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another process holds the table (or the record) in a way that excludes us.
class PlikUzywany : public BladXbase {
public:
    using BladXbase::BladXbase;
};

// A record being edited elsewhere; the edit or delete was not done.
class RekordZablokowany : public PlikUzywany {
public:
    using PlikUzywany::PlikUzywany;
};

// The file does not hold a table we can read: short, lying header, garbage in a field.
class PlikUszkodzony : public BladXbase {
public:
    using BladXbase::BladXbase;
};

class BrakPliku : public BladXbase {
public:
    using BladXbase::BladXbase;
};

// No such field, or a field of another type than the operation needs.
class BladPola : public BladXbase {
public:
    using BladXbase::BladXbase;
};

// A value that does not fit its field (never stored as "***" or cut).
class BladWartosci : public BladXbase {
public:
    using BladXbase::BladXbase;
};

}  // namespace tessavo::xbase
