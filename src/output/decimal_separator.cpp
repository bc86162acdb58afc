#include "output/decimal_separator.hpp"
