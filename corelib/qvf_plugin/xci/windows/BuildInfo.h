#pragma once

namespace qvf
{
/** Facts about this build, fixed when the build was configured. The product's version is the
    product's own fact (ProductIdentity). */
struct BuildInfo
{
    /** "git describe --always --dirty" of the source tree, or "unknown" outside a checkout. */
    static const char* getSourceRevision() noexcept;
    /** The compiler's date ("Mmm dd yyyy") and time ("hh:mm:ss") of the build. */
    static const char* getBuildDate() noexcept;
    static const char* getBuildTime() noexcept;
};
} // namespace qvf
