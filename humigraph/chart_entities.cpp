/*
 * Keeps the drawn items of a chart in named groups and makes the ids they are filed under. A group
 * stores its entries in insertion order and pairs them with an index from id to position, which
 * each change must keep in step. The registry maps group names to members through the table of
 * curve families. An id is joined from its parts and slugified, and registering an artist sets the
 * id on the artist and uses it as the key in the group.
 */
#include "humigraph/chart_entities.hpp"

#include <fmt/format.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <random>
#include <span>
#include <stdexcept>

#include "humigraph/families.hpp"
#include "humigraph/log.hpp"
#include "humigraph/util.hpp"

namespace humigraph {

// ItemGroup

void ItemGroup::insert_or_assign(std::string id, std::shared_ptr<DrawnItem> item) {
  // A known id keeps its place in the order and just gets the new item.
  if (const auto found = index_.find(id); found != index_.end()) {
    entries_[found->second].second = std::move(item);
    return;
  }
  // The index entry is made first: it copies the id before the next line moves it away, and the
  // current size is the position the new entry will take.
  index_.emplace(id, entries_.size());
  entries_.emplace_back(std::move(id), std::move(item));
}

// Ids already present are replaced in place and new ones are appended in the other group's order;
// both groups then share the items.
void ItemGroup::merge(const ItemGroup& other) {
  for (const auto& [id, item] : other) {
    insert_or_assign(id, item);
  }
}

std::shared_ptr<DrawnItem> ItemGroup::find(std::string_view id) const {
  const auto found = index_.find(std::string(id));
  return found == index_.end() ? nullptr : entries_[found->second].second;
}

bool ItemGroup::erase(std::string_view id) {
  const auto found = index_.find(std::string(id));
  if (found == index_.end()) {
    return false;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(found->second));
  // Erasing shifts later entries down by one: with three entries, removing position 1 moves the
  // last from 2 to 1. The stored positions are therefore rebuilt, which takes time proportional to
  // the size of the group.
  index_.clear();
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    index_.emplace(entries_[position].first, position);
  }
  return true;
}

void ItemGroup::clear() {
  entries_.clear();
  index_.clear();
}

std::vector<std::string> ItemGroup::ids() const {
  std::vector<std::string> listed;
  listed.reserve(entries_.size());
  for (const auto& entry : entries_) {
    listed.push_back(entry.first);
  }
  return listed;
}

// ChartRegistry

namespace {

// The member holding the group at `position` of GROUP_NAMES: the families' groups come from
// their rows, between the saturation group and the three others.
ItemGroup ChartRegistry::*group_member(std::size_t position) {
  const std::span<const FamilyRow> rows = family_rows();
  if (position == 0) {
    return &ChartRegistry::saturation;
  }
  if (position <= rows.size()) {
    return rows[position - 1].items;
  }
  constexpr std::array<ItemGroup ChartRegistry::*, 3> kOthers{
      &ChartRegistry::zones, &ChartRegistry::annotations, &ChartRegistry::layout};
  return kOthers.at(position - 1 - rows.size());
}

std::size_t group_position(std::string_view name) {
  const auto& names = ChartRegistry::GROUP_NAMES;
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) {
    throw std::out_of_range(fmt::format("No registry group named '{}'", name));
  }
  return static_cast<std::size_t>(found - names.begin());
}

}  // namespace

ItemGroup& ChartRegistry::group(std::string_view name) {
  return this->*group_member(group_position(name));
}

const ItemGroup& ChartRegistry::group(std::string_view name) const {
  return this->*group_member(group_position(name));
}

std::string ChartRegistry::render_tree() const {
  std::vector<std::string> sections;
  for (std::size_t position = 0; position < GROUP_NAMES.size(); ++position) {
    const ItemGroup& items = this->*group_member(position);
    // Empty groups are left out, so an empty registry renders as an empty string.
    if (items.empty()) {
      continue;
    }
    std::string section = fmt::format("* {}:", GROUP_NAMES[position]);
    for (const auto& [id, item] : items) {
      section += "\n   - " + id;
    }
    sections.push_back(std::move(section));
  }
  return fmt::format("{}", fmt::join(sections, "\n"));
}

// Ids

namespace {

bool is_ascii(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
  // ASCII.
  return std::all_of(text.begin(), text.end(),
                     [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

// Built once: creating a transliterator costs far more than using it.
icu::Transliterator& to_lower_ascii() {
  // If creation throws, the static stays uninitialised and the next call tries again.
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    // The steps run in this order: other scripts become Latin letters, accented letters become
    // plain ASCII, then all is lowered. "Größe" ends up as "grosse".
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
        "Any-Latin; Latin-ASCII; Any-Lower", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !made) {
      throw std::runtime_error(std::string("Cannot create the slug transliterator: ") +
                               u_errorName(status));
    }
    return made;
  }();
  return *transliterator;
}

std::string transliterated(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  to_lower_ascii().transliterate(unicode);
  std::string utf8;
  unicode.toUTF8String(utf8);
  return utf8;
}

bool is_ascii_alnum(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9');
}

char ascii_lower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

}  // namespace

std::string slugify(std::string_view text) {
  // Pure ASCII text skips the transliterator, since the loop below lowers the letters itself.
  const std::string ascii = is_ascii(text) ? std::string(text) : transliterated(text);
  std::string slug;
  slug.reserve(ascii.size());
  // A separator is written just before the next letter or digit, so runs collapse into one "_" and
  // none appears at either end: "--Zone  A (1)" gives "zone_a_1". Text without letters or digits
  // gives an empty slug.
  bool separator_pending = false;
  for (const char character : ascii) {
    if (!is_ascii_alnum(character)) {
      separator_pending = true;
      continue;
    }
    if (separator_pending && !slug.empty()) {
      slug += '_';
    }
    separator_pending = false;
    slug += ascii_lower(character);
  }
  return slug;
}

// Joins kind, family and name, leaving out empty parts, and slugifies the whole: "label-vline",
// "constant-dbt" and "T 20" give "label_vline_constant_dbt_t_20".
std::string make_item_gid(std::string_view kind, std::optional<std::string_view> family_label,
                          std::optional<std::string_view> name) {
  std::string gid = std::string(kind) + "_";
  if (family_label && !family_label->empty()) {
    gid += std::string(*family_label) + "_";
  }
  if (name && !name->empty()) {
    gid += *name;
  } else {
    log::warning("Unnamed item: %s", gid);
    // An unnamed item gets a random number in place of a name, so its id differs between runs and
    // cannot be looked up by a fixed text.
    gid += format_shortest(random_internal_value());
  }
  return slugify(gid);
}

double random_internal_value() {
  // The last four hex digits of a version-4 UUID are plain random bits (neither the version
  // nor the variant lies there), so sixteen random bits are the same draw without the text.
  static std::mt19937_64 engine{std::random_device{}()};
  // Keeps the low sixteen bits, a whole number from 0 to 65535.
  return static_cast<double>(engine() & 0xFFFF);
}

// The same id goes to the artist and to the group, so an element in the drawing can be found again
// in the registry. The id is used as given, without slugifying, and the artist must not be null.
void reg_artist(const std::string& gid, const std::shared_ptr<DrawnItem>& artist,
                ItemGroup& group) {
  artist->set_gid(gid);
  group.insert_or_assign(gid, artist);
}

}  // namespace humigraph
