// Placeholder translation unit; replaced as the host services land.
namespace cad { int LibraryMarker() { return 1; } }
