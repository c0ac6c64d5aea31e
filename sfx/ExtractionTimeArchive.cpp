/*
 * Wraps 7-Zip's 7z reader in an object that forwards its calls, except the request for an item's
 * modification time, which it answers from the clock. StampItemsWithExtractionTime puts the
 * wrapper's factory into the codecs' format entry, so an archive opened through that entry
 * afterwards gets a wrapper around a new reader. The wrapper's only state is its two counted
 * pointers to that reader.
 */
#include "ExtractionTimeArchive.h"

#include <Common/MyCom.h>
#include <Windows/PropVariant.h>
#include <7zip/Archive/7z/7zHandler.h>
#include <7zip/Archive/IArchive.h>
#include <7zip/PropID.h>
#include <7zip/UI/Common/LoadCodecs.h>

namespace
{
// FILETIME counts steps of 100 ns.
constexpr UInt64 kFileTimeUnitsPerSecond = 10000000;

// The present time in whole seconds, as a FILETIME value.
UInt64 CurrentTimeInWholeSeconds()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // The high half is widened before the shift; as a 32-bit value it would lose its bits.
    const UInt64 value = (UInt64(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // Drops the fraction of a second: a value ending in 12345678 then ends in 10000000.
    return value - value % kFileTimeUnitsPerSecond;
}

// The 7z reader with the modification time of every item replaced by the time of the call;
// everything else comes from the reader itself. 7-Zip may call it from its coder threads.
class ExtractionTimeArchive final : public IInArchive, public IArchiveGetRawProps, public CMyUnknownImp
{
    // Queries are not passed on to the reader: one for an interface not listed here fails, even if
    // the reader has it.
    Z7_COM_QI_BEGIN2(IInArchive)
    Z7_COM_QI_ENTRY(IArchiveGetRawProps)
    Z7_COM_QI_END_MT
    Z7_COM_ADDREF_RELEASE_MT

public:
    // A new reader starts with a reference count of zero; these two pointers take the first
    // references.
    explicit ExtractionTimeArchive(NArchive::N7z::CHandler* reader) : m_archive(reader), m_rawProps(reader) {}

    Z7_IFACE_COM7_IMP(IInArchive)
    Z7_IFACE_COM7_IMP(IArchiveGetRawProps)

private:
    ~ExtractionTimeArchive() = default;

    // Both hold the reader; it goes with the last of them.
    CMyComPtr<IInArchive> m_archive;
    CMyComPtr<IArchiveGetRawProps> m_rawProps;
};

Z7_COM7F_IMF(ExtractionTimeArchive::Open(IInStream* stream, const UInt64* maxCheckStartPosition,
                                         IArchiveOpenCallback* openCallback))
{
    return m_archive->Open(stream, maxCheckStartPosition, openCallback);
}

Z7_COM7F_IMF(ExtractionTimeArchive::Close())
{
    return m_archive->Close();
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetNumberOfItems(UInt32* numItems))
{
    return m_archive->GetNumberOfItems(numItems);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value))
{
    if (propID != kpidMTime)
        return m_archive->GetProperty(index, propID, value);
    // The index plays no part, so an item without a stored time gets one too. The clock is read at
    // each call, so later items can carry a later time. The value is written without clearing the
    // old one: pass an empty PROPVARIANT.
    NWindows::NCOM::PropVarEm_Set_FileTime64_Prec(value, CurrentTimeInWholeSeconds(), k_PropVar_TimePrec_100ns);
    return S_OK;
}

Z7_COM7F_IMF(ExtractionTimeArchive::Extract(const UInt32* indices, UInt32 numItems, Int32 testMode,
                                            IArchiveExtractCallback* extractCallback))
{
    // The reader knows nothing of this wrapper; the replaced time reaches only callers of
    // GetProperty above.
    return m_archive->Extract(indices, numItems, testMode, extractCallback);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetArchiveProperty(PROPID propID, PROPVARIANT* value))
{
    return m_archive->GetArchiveProperty(propID, value);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetNumberOfProperties(UInt32* numProps))
{
    return m_archive->GetNumberOfProperties(numProps);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetPropertyInfo(UInt32 index, BSTR* name, PROPID* propID, VARTYPE* varType))
{
    return m_archive->GetPropertyInfo(index, name, propID, varType);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetNumberOfArchiveProperties(UInt32* numProps))
{
    return m_archive->GetNumberOfArchiveProperties(numProps);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetArchivePropertyInfo(UInt32 index, BSTR* name, PROPID* propID,
                                                           VARTYPE* varType))
{
    return m_archive->GetArchivePropertyInfo(index, name, propID, varType);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetParent(UInt32 index, UInt32* parent, UInt32* parentType))
{
    return m_rawProps->GetParent(index, parent, parentType);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetRawProp(UInt32 index, PROPID propID, const void** data, UInt32* dataSize,
                                               UInt32* propType))
{
    return m_rawProps->GetRawProp(index, propID, data, dataSize, propType);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetNumRawProps(UInt32* numProps))
{
    return m_rawProps->GetNumRawProps(numProps);
}

Z7_COM7F_IMF(ExtractionTimeArchive::GetRawPropInfo(UInt32 index, BSTR* name, PROPID* propID))
{
    return m_rawProps->GetRawPropInfo(index, name, propID);
}

IInArchive* CreateExtractionTimeArchive()
{
    // Returned with a reference count of zero: the caller must put it in a counting pointer.
    return new ExtractionTimeArchive(new NArchive::N7z::CHandler);
}
} // namespace

void StampItemsWithExtractionTime(CCodecs& codecs, int formatIndex)
{
    // Changes this codecs object only. The index must be valid, as a negative one would turn into
    // a huge unsigned number.
    codecs.Formats[static_cast<unsigned>(formatIndex)].CreateInArchive = &CreateExtractionTimeArchive;
}
