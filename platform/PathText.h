#pragma once
// A file's path cut to a width, as a person looks for the file in it: the file's name is what they
// read first, so the folders lose their middle first and the name stays whole; only a name that is
// too wide on its own is cut, in its middle (its start and its extension stay), after "…/".
// User interface thread only.
class QFontMetrics;
class QString;

namespace platform {

// The path within width pixels in the font of metrics: the whole path where it fits.
QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width);

} // namespace platform
