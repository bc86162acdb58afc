#include "acquisition/transfer_command.hpp"
