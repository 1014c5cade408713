// Resources of the running application's main bundle. The bundle is the
// folder above the executable's own folder: resources are in
// <executable folder>/../Resources/, as in an application bundle.
#ifndef ZT_PLATFORM_BUNDLE_RESOURCES_H
#define ZT_PLATFORM_BUNDLE_RESOURCES_H

#include <string>

namespace ztplat {

// Path of resource `name` with extension `ext`; empty when the name is not a
// plain file name (no "/", not "." or "..") or the executable is unknown.
std::string MainBundleResourcePath(const std::string &name, const char *ext);

} // namespace ztplat

#endif
