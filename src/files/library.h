// The library record: what the index files of one model's library folder say
// about its applications, speaker groups and basis setups.
//
// The preset reader fills the one its caller passes (mode 1) from the SYNC
// index files; the Fast Configuration wizard and the application library
// each own one, read it and keep their selection in it. Every list has a fixed capacity; the reader drops entries
// beyond it and cuts texts to their fields, so nothing is written outside the
// record whatever an index file holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace norvia {

constexpr std::size_t kLibraryApps = 10;          // applications
constexpr std::size_t kLibraryAppPresets = 30;    // presets per application
constexpr std::size_t kLibraryGroups = 10;        // speaker groups
constexpr std::size_t kLibraryGroupPresets = 40;  // presets per speaker group
constexpr std::size_t kLibrarySetups = 20;        // basis setups

constexpr std::size_t kLibraryEntryNameSize = 20;  // 19 characters padded with blanks + NUL
constexpr std::size_t kLibraryModeSize = 20;       // key linking list entries to an entry
constexpr std::size_t kLibraryAppPresetNameSize = 27;  // 26 characters + NUL
constexpr std::size_t kLibraryPresetNameSize = 24;     // speaker presets and setups: 23 + NUL
constexpr std::size_t kLibraryFileSize = 13;           // file name without ".nvp": 12 + NUL
constexpr std::size_t kLibraryDescriptionSize = 64;

struct library_app {
  std::uint32_t preset_count;  // presets read from LIBLIST
  std::uint32_t selected;      // selected preset (application library)
  std::uint32_t page;          // page shown (application library)
  char name[kLibraryEntryNameSize];
  char mode[kLibraryModeSize];
  char preset_name[kLibraryAppPresets][kLibraryAppPresetNameSize];
  char preset_file[kLibraryAppPresets][kLibraryFileSize];
};

struct library_speaker_group {
  std::uint32_t preset_count;  // presets read from SPEAKERLIST
  char name[kLibraryEntryNameSize];
  char mode[kLibraryModeSize];
  char preset_name[kLibraryGroupPresets][kLibraryPresetNameSize];
  char preset_file[kLibraryGroupPresets][kLibraryFileSize];
};

struct library_record {
  std::uint32_t app_count;      // applications read from APPLIST
  std::uint32_t current_app;    // application LIBLIST is filling; the selected one in the library window
  std::uint32_t group_count;    // speaker groups read from SPEAKERAPPS; the caller sets it to 0
  std::uint32_t current_group;  // group SPEAKERLIST is filling
  std::uint32_t channel;        // channel (0..3) a CHANNEL element in SYNC is read into; set by the caller
  std::uint32_t field_count;    // NAME / CMD_NAME values read for the current entry
  std::uint32_t wizard;         // flag of the Fast Configuration wizard
  std::uint32_t model;          // device type code of the library; set by the caller
  library_app apps[kLibraryApps];
  library_speaker_group groups[kLibraryGroups];
  std::uint32_t setup_count;    // basis setups read from BASISLIST
  std::uint32_t words[2];       // wizard state; words[1] is the page shown
  char setup_name[kLibrarySetups][kLibraryPresetNameSize];
  char setup_file[kLibrarySetups][kLibraryFileSize];
  char description[kLibraryDescriptionSize];  // path buffer of the application library
};

// Whether an index entry's file name or mode key (a folder name) stays
// inside its folder: no "/", no "\\", no "..". The reader leaves out every
// entry that names anything else, so no index file can make the program
// read outside the library.
bool library_plain_name(const char* name);

}  // namespace norvia
