// The failure of a table build or look-up: a repeated key, a missing key, a bad module index.
#pragma once

#include <stdexcept>
#include <string>

class DataTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
