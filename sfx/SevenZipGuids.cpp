// Defines 7-Zip's interface ids once for the whole program: MyInitGuid.h must come before
// the interface headers, in this file only.
#include <Common/Common.h>

#include <Common/MyInitGuid.h>

#include <7zip/Archive/IArchive.h>
#include <7zip/ICoder.h>
#include <7zip/IPassword.h>
#include <7zip/IProgress.h>
#include <7zip/IStream.h>
#include <7zip/UI/Common/IFileExtractCallback.h>
