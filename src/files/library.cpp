/*
 * Fills the library record from the index lists inside SYNC, one tag or text at a time. sync_tag
 * opens a list, list_tag opens its entries and fixes the slot they belong to, and library_value
 * stores the texts, passing those of presets and setups to entry_text. The position is kept
 * between calls in the reader (entry, entry_fields) and in the record (current_app,
 * current_group). APPLIST has to be read before LIBLIST, and SPEAKERAPPS before SPEAKERLIST,
 * because the later list finds its target by mode key among the entries already counted.
 */
#include "files/library.h"

#include <cstdint>
#include <cstring>

#include "files/xml_read.h"
#include "files/xml_read_internal.h"

namespace norvia {

// A plain substring test: "a..b" is refused as well, and an empty name passes.
bool library_plain_name(const char* name) {
  return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace norvia

// The index lists of the library folders, as the reader meets them inside SYNC.
namespace norvia::xml_reader {

namespace {

// NAME or CMD_NAME of the current list entry.
void entry_text(reader& r, std::uint8_t list, bool is_file) {
  // entry_fields is a bit set: 1 for the name, 2 for the file. At 3 the count has already moved
  // on, so a further text would land in the next entry's slot.
  if (r.entry_fields == 3u) return;  // this entry is complete
  char* target = nullptr;
  std::size_t size = 0;
  std::uint32_t* count = nullptr;
  if (list == kPre) {
    if (r.library->current_app >= kLibraryApps) return;
    library_app& a = r.library->apps[r.library->current_app];
    if (a.preset_count >= kLibraryAppPresets) return;  // full: dropped
    target = is_file ? a.preset_file[a.preset_count] : a.preset_name[a.preset_count];
    size = is_file ? kLibraryFileSize : kLibraryAppPresetNameSize;
    count = &a.preset_count;
  } else if (list == kSpeaker) {
    if (r.library->current_group >= kLibraryGroups) return;
    library_speaker_group& g = r.library->groups[r.library->current_group];
    if (g.preset_count >= kLibraryGroupPresets) return;
    target = is_file ? g.preset_file[g.preset_count] : g.preset_name[g.preset_count];
    size = is_file ? kLibraryFileSize : kLibraryPresetNameSize;
    count = &g.preset_count;
  } else if (list == kSetup) {
    // The slot is the current count, so an entry that never completes leaves its slot to the next
    // one.
    if (r.library->setup_count >= kLibrarySetups) return;
    target = is_file ? r.library->setup_file[r.library->setup_count] : r.library->setup_name[r.library->setup_count];
    size = is_file ? kLibraryFileSize : kLibraryPresetNameSize;
    count = &r.library->setup_count;
  } else {
    return;
  }
  // Only the file text is tested, because it becomes part of a path; a display name may hold a
  // slash. A name already copied for this entry stays in the uncounted slot until the next entry
  // overwrites it.
  if (is_file && !library_plain_name(r.value)) {
    r.entry_fields = 3u;  // the entry is left out: it never counts, later texts are ignored
    return;
  }
  copy_cut(target, size, r.value);
  unsigned bit = is_file ? 2u : 1u;
  // A repeated NAME before the entry is complete replaces the text but does not raise field_count
  // again.
  if (!(r.entry_fields & bit)) {
    r.entry_fields |= bit;
    ++r.library->field_count;
  }
  // The order of the two texts does not matter: NAME gives 1, CMD_NAME makes it 1 | 2 = 3, and a
  // count of 0 becomes 1.
  if (r.entry_fields == 3u) ++*count;  // an entry counts once it has both texts
}

}  // namespace

// tag_match is used by sign here: below zero for the matching end tag, above zero for a start tag.
void sync_tag(reader& r, bool end, bool empty) {
  if (end) {
    if (tag_match(r, "SYNC") < 0) return close_level(r);
    unrecognised(r, end, empty);
    return;
  }
  // An empty element has no end tag that could close a level, so it opens none. An empty APPLIST
  // therefore also leaves app_count as it was.
  if (empty) return;
  if (tag_match(r, "APPLIST") > 0) {
    r.library->app_count = 0;
    return open_level(r, kAppList);
  }
  if (tag_match(r, "LIBLIST") > 0) return open_level(r, kLibList);
  if (tag_match(r, "SPEAKERLIST") > 0) return open_level(r, kSpeakerList);
  // group_count is not reset here, unlike the counts of APPLIST and BASISLIST, so groups are added
  // after whatever count the caller left.
  if (tag_match(r, "SPEAKERAPPS") > 0) return open_level(r, kSpeakerApps);
  if (tag_match(r, "BASISLIST") > 0) {
    r.library->setup_count = 0;
    return open_level(r, kBasisList);
  }
  if (tag_match(r, "CHANNEL") > 0) {
    // The channel comes from the caller's record, not from the file, and is checked before it
    // becomes the reader's channel.
    if (r.library->channel >= static_cast<std::uint32_t>(kChannels)) {
      r.result = kReadNoRule;  // no channel block to read into
      return;
    }
    r.channel = static_cast<int>(r.library->channel);
    r.seen_bands = r.seen_shelves = r.seen_sections = 0;
    return open_level(r, kChannel);
  }
  unrecognised(r, end, empty);
}

// The index lists of the library files.
void list_tag(reader& r, std::uint8_t state, bool end, bool empty) {
  if (end) {
    if (ends_element(r, state)) {
      // While a list is read these indexes follow its entries; at its end they go back to the
      // first one, so the last filled entry does not remain as the selection.
      if (state == kLibList) r.library->current_app = 0;
      if (state == kSpeakerList) r.library->current_group = 0;
      return close_level(r);
    }
    unrecognised(r, end, empty);
    return;
  }
  if (empty) return;
  int pos;
  switch (state) {
    case kAppList:
    case kSpeakerApps:
      // A positive match is also the position from which the attributes are read.
      if ((pos = tag_match(r, "APP")) > 0) {
        const bool apps = state == kAppList;
        std::uint32_t count = apps ? r.library->app_count : r.library->group_count;
        if (count >= (apps ? kLibraryApps : kLibraryGroups)) break;  // full: the entry is dropped
        tag_attributes a;
        if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
        if (!library_plain_name(a.mode)) break;  // its key names a folder outside: left out
        // Only reserves the slot. The count rises in library_value when the name text arrives, so
        // an APP whose name never arrives is overwritten by the next. Its preset_count is cleared
        // now because entry_text appends from there.
        r.entry = count;
        if (apps) {
          copy_cut(r.library->apps[count].mode, kLibraryModeSize, a.mode);
          r.library->apps[count].preset_count = 0;
        } else {
          copy_cut(r.library->groups[count].mode, kLibraryModeSize, a.mode);
          r.library->groups[count].preset_count = 0;
        }
        return open_level(r, apps ? kApp : kGroupApp);
      }
      break;
    case kLibList:
    case kSpeakerList:
      if ((pos = state == kLibList ? tag_match(r, "PRE") : tag_match(r, "SPEAKER")) > 0) {
        tag_attributes a;
        if (!read_attributes(r, static_cast<std::size_t>(pos), &a)) return;
        // The entries of an application or group left out for its key go
        // with it.
        if (!library_plain_name(a.mode)) break;
        const bool apps = state == kLibList;
        std::uint32_t count = apps ? r.library->app_count : r.library->group_count;
        std::uint32_t limit = static_cast<std::uint32_t>(apps ? kLibraryApps : kLibraryGroups);
        // group_count starts from the caller's value, so the search is held to the array's size.
        if (count > limit) count = limit;
        for (std::uint32_t i = 0; i < count; ++i) {
          const char* mode = apps ? r.library->apps[i].mode : r.library->groups[i].mode;
          // With duplicate keys the first entry wins. preset_count is not cleared on a match, so a
          // second element with the same key appends to the presets already there.
          if (std::strncmp(mode, a.mode, kLibraryModeSize) != 0) continue;
          (apps ? r.library->current_app : r.library->current_group) = i;
          r.library->field_count = 0;
          r.entry_fields = 0;
          return open_level(r, apps ? kPre : kSpeaker);
        }
        // No entry has this key: the element does not open, its children are
        // skipped and its end tag finds nothing open.
        return;
      }
      break;
    case kBasisList:
      // No capacity check is needed to open the element: once the list is full, entry_text drops
      // the texts.
      if (tag_match(r, "SETUP") > 0) {
        r.library->field_count = 0;
        r.entry_fields = 0;
        return open_level(r, kSetup);
      }
      break;
    case kPre:
    case kSpeaker:
    case kSetup:
      if (tag_match(r, "NAME") > 0) return open_level(r, kEntryName);
      if (tag_match(r, "CMD_NAME") > 0) return open_level(r, kEntryFile);
      break;
    default:
      break;
  }
  unrecognised(r, end, empty);
}

// Returns true when the state belongs to the library lists, even if the text was dropped, and
// false when the text is not for this function.
bool library_value(reader& r, std::uint8_t state, std::uint8_t parent) {
  switch (state) {
    case kApp:
      if (r.entry < kLibraryApps) {
        xml_get_string(r.library->apps[r.entry].name, r.value, kLibraryEntryNameSize);
        // Set from the reserved slot instead of incremented, so a second text for the same APP
        // cannot count it twice: slot 2 gives a count of 3 each time.
        r.library->app_count = r.entry + 1;
      }
      return true;
    case kGroupApp:
      if (r.entry < kLibraryGroups) {
        xml_get_string(r.library->groups[r.entry].name, r.value, kLibraryEntryNameSize);
        r.library->group_count = r.entry + 1;
      }
      return true;
    case kEntryName:
    case kEntryFile:
      // The text's own state only tells name from file; the parent state tells which list the
      // entry belongs to.
      entry_text(r, parent, state == kEntryFile);
      return true;
    default:
      return false;
  }
}

}  // namespace norvia::xml_reader
