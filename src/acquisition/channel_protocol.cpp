#include "acquisition/channel_protocol.hpp"
