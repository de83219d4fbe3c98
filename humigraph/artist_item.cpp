/*
 * Wraps plotting artists in registry handles that share ownership or merely refer to an artist,
 * and gets the artist back from a handle; a null artist is refused, a null item passes through.
 */
#include "humigraph/artist_item.hpp"

#include <stdexcept>

namespace humigraph {

ArtistItem::ArtistItem(std::shared_ptr<plotting::Artist> artist) : artist_(std::move(artist)) {
  if (!artist_) {
    throw std::invalid_argument("A drawn item needs an artist");
  }
}

std::shared_ptr<ArtistItem> ArtistItem::borrowed(plotting::Artist& artist) {
  // No owner: the axes keep the artist alive.
  return std::make_shared<ArtistItem>(
      std::shared_ptr<plotting::Artist>(std::shared_ptr<void>(), &artist));
}

plotting::Artist* artist_of(const DrawnItem* item) {
  return item == nullptr ? nullptr : item->artist();
}

}  // namespace humigraph
