// The core's texts from the build tree's German catalogue for as long as the
// object lives; English again afterwards.
#pragma once

#include "model/catalogue.h"

namespace norvia::test {

struct german_texts {
  german_texts() {
    bind_catalogue(NORVIA_LOCALE_DIR);
    use_catalogue_language("de");
  }
  ~german_texts() { use_catalogue_language("en"); }
  german_texts(const german_texts&) = delete;
  german_texts& operator=(const german_texts&) = delete;
};

}  // namespace norvia::test
