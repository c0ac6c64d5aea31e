#pragma once
// The launcher's per-download identifier resources: RCDATA resources whose names begin with
// "ZBL" or "ZB_", zero-filled at build time. The launcher reads each as UTF-8 text up to the
// first zero byte and forwards it to the setup program.
#include <string>
#include <vector>

namespace packsfx
{
// Writes the value into the named resource of the launcher image in place and zero-fills the
// rest of it. Throws std::runtime_error when the name is not an identifier name, the image
// has no such resource, or the value is not UTF-8, holds a zero byte or does not fit.
void FillIdentifier(std::vector<unsigned char>& image, const std::string& name, const std::string& value);
}
