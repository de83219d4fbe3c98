#pragma once

// Plotting artists as drawn items of the chart registry.

#include <memory>
#include <string>

#include "humigraph/chart_entities.hpp"
#include "plotting/artists.hpp"

namespace humigraph {

// A registry handle on one artist of the plotting facility. The id set through the handle is
// the artist's own, which the SVG writer writes as the element id.
class ArtistItem : public DrawnItem {
 public:
  explicit ArtistItem(std::shared_ptr<plotting::Artist> artist);

  // A handle on an artist that its axes own (axis, axis line, label, background); valid while
  // those axes live.
  static std::shared_ptr<ArtistItem> borrowed(plotting::Artist& artist);

  std::string gid() const override { return artist_->gid(); }
  void set_gid(std::string gid) override { artist_->set_gid(std::move(gid)); }

  plotting::Artist* artist() const override { return artist_.get(); }
  // Takes the artist out of its axes; it is no longer drawn.
  void remove() const { artist_->remove(); }

 private:
  std::shared_ptr<plotting::Artist> artist_;
};

// The artist behind a registry entry, or null for an entry that is not a plotting artist.
plotting::Artist* artist_of(const DrawnItem* item);

}  // namespace humigraph
