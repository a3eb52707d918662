// The preset reader as it stood before its parse was reworked for speed,
// for the differential test only.
#pragma once

#include <cstddef>

#include "model/preset.h"

namespace norvia::reference {

// The same contract as norvia::xml_read_bytes.
int xml_read_bytes(const unsigned char* data, std::size_t n, preset_record* record, int mode);

}  // namespace norvia::reference
