#pragma once
// A list of pictures a cell draws by index (entry icons, the status pictures of a list). Cells hold
// a pointer to the list; the list belongs to whoever made it (a frame, or the shared icons) and must
// outlive the rows that point to it. User interface thread only.
#include <QIcon>
#include <QSize>

namespace platform {

class IImageList {
public:
    virtual ~IImageList() = default;
    // The size every picture of the list is drawn at on screen.
    virtual QSize ImageSize() const = 0;
    // The picture of that index; a null icon for an index the list does not hold.
    virtual QIcon Image(int index) const = 0;
};

} // namespace platform
