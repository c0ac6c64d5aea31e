#pragma once
// Every extracted item carries the time of its extraction. 7-Zip sets an item's times from
// the archive's item properties, through the handle it holds while writing the file (and on
// folders once they are filled). The 7z reader installed here reports the present time as
// every item's modification time, so no file is opened a second time to stamp it.
// Include only from files that use 7-Zip: the archiver's Common.h must come before <windows.h>.
#include <Common/Common.h>

class CCodecs;

// Makes the codecs create the 7z reader at formatIndex with that time. Call after
// CCodecs::Load, before the archive is opened.
void StampItemsWithExtractionTime(CCodecs& codecs, int formatIndex);
