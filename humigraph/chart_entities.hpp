#pragma once

// Ids of drawn items and the registry that files them by group. The id of an item is what
// the SVG writer puts in its element's id attribute, so style sheets can address it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plotting {
class Artist;
}

namespace humigraph {

// A handle to an item on a plotting surface. The registry refers to items through handles;
// it owns nothing of the drawing.
class DrawnItem {
 public:
  virtual ~DrawnItem() = default;
  virtual std::string gid() const = 0;
  virtual void set_gid(std::string gid) = 0;
  // The plotting artist drawn for the item; none for an item of another surface.
  virtual plotting::Artist* artist() const { return nullptr; }
};

// Items by id in insertion order; filing an existing id replaces its item in place.
class ItemGroup {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<DrawnItem>>;

  void insert_or_assign(std::string id, std::shared_ptr<DrawnItem> item);
  // Files every entry of `other`, in its order.
  void merge(const ItemGroup& other);
  std::shared_ptr<DrawnItem> find(std::string_view id) const;
  bool contains(std::string_view id) const { return index_.contains(std::string(id)); }
  bool erase(std::string_view id);
  void clear();

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  std::vector<std::string> ids() const;

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Every item drawn for one chart, in ten groups.
struct ChartRegistry {
  static constexpr std::array<std::string_view, 10> GROUP_NAMES{
      "saturation",        "constant_dry_temp",
      "constant_humidity", "constant_rh",
      "constant_h",        "constant_v",
      "constant_wbt",      "zones",
      "annotations",       "layout"};

  ItemGroup saturation;
  ItemGroup constant_dry_temp;
  ItemGroup constant_humidity;
  ItemGroup constant_rh;
  ItemGroup constant_h;
  ItemGroup constant_v;
  ItemGroup constant_wbt;
  ItemGroup zones;
  ItemGroup annotations;
  ItemGroup layout;

  // The group of that name; an unknown name throws std::out_of_range.
  ItemGroup& group(std::string_view name);
  const ItemGroup& group(std::string_view name) const;

  // "* layout:\n   - chart_x_axis\n   - chart_y_axis", one section per non-empty group.
  std::string render_tree() const;
};

// Lower-case ASCII letters and digits; every other run of characters becomes one "_", with
// none at either end. Other scripts are transliterated first ("Zürich" → "zurich").
std::string slugify(std::string_view text);

// The slug of "<kind>_<family_label>_<name>". Without a name a random number stands in for
// it and a warning is logged; an empty family label or name counts as absent.
std::string make_item_gid(std::string_view kind, std::optional<std::string_view> family_label = {},
                          std::optional<std::string_view> name = {});

// A random whole number from 0 to 0xFFFF, as a double: the last four hex digits of a random
// version-4 UUID.
double random_internal_value();

// Sets the item's id and files it in `group` under that id.
void reg_artist(const std::string& gid, const std::shared_ptr<DrawnItem>& artist, ItemGroup& group);

}  // namespace humigraph
