#include "output/number_text.hpp"
