# 7-Zip's 7z reader, its decoders, 7zAES and the extraction front end, as one static library.
# Only the archiver's library code is compiled; its program bundles are not used.
set(_7z "${JVT_7ZIP_SOURCE_DIR}")
if(NOT EXISTS "${_7z}/CPP/7zip/UI/Common/Extract.cpp")
    message(FATAL_ERROR "7-Zip sources are missing at '${_7z}': run scripts/setup.sh")
endif()

set(_7z_c_files 7zCrc 7zCrcOpt 7zStream Aes AesOpt Alloc Bcj2 Bra Bra86 CpuArch Delta
                Lzma2Dec Lzma2DecMt LzmaDec MtDec Ppmd7 Ppmd7Dec Sha256 Sha256Opt SwapBytes Threads)
set(_7z_cpp_files
    Common/CRC Common/IntToString Common/MyString Common/Sha256Prepare Common/StringConvert
    Common/StringToInt Common/UTFConvert Common/Wildcard
    Windows/ErrorMsg Windows/FileDir Windows/FileFind Windows/FileIO Windows/FileLink
    Windows/FileName Windows/PropVariant Windows/PropVariantConv Windows/System Windows/TimeUtils
    7zip/Common/CreateCoder 7zip/Common/CWrappers 7zip/Common/FilePathAutoRename
    7zip/Common/FileStreams 7zip/Common/FilterCoder 7zip/Common/LimitedStreams
    7zip/Common/MethodProps 7zip/Common/ProgressUtils 7zip/Common/PropId
    7zip/Common/StreamBinder 7zip/Common/StreamObjects 7zip/Common/StreamUtils
    7zip/Common/VirtThread
    7zip/Archive/Common/CoderMixer2 7zip/Archive/Common/HandlerOut 7zip/Archive/Common/ItemNameUtils
    7zip/Archive/7z/7zDecode 7zip/Archive/7z/7zExtract 7zip/Archive/7z/7zHandler
    7zip/Archive/7z/7zIn 7zip/Archive/7z/7zProperties 7zip/Archive/7z/7zRegister
    7zip/Compress/Bcj2Coder 7zip/Compress/Bcj2Register 7zip/Compress/BcjCoder
    7zip/Compress/BcjRegister 7zip/Compress/BranchMisc 7zip/Compress/BranchRegister
    7zip/Compress/ByteSwap 7zip/Compress/CopyCoder 7zip/Compress/CopyRegister
    7zip/Compress/DeltaFilter 7zip/Compress/Lzma2Decoder 7zip/Compress/Lzma2Register
    7zip/Compress/LzmaDecoder 7zip/Compress/LzmaRegister 7zip/Compress/PpmdDecoder
    7zip/Compress/PpmdRegister
    7zip/Crypto/7zAes 7zip/Crypto/7zAesRegister 7zip/Crypto/MyAes
    7zip/UI/Common/ArchiveExtractCallback 7zip/UI/Common/ArchiveOpenCallback
    7zip/UI/Common/DefaultName 7zip/UI/Common/Extract 7zip/UI/Common/ExtractingFilePath
    7zip/UI/Common/LoadCodecs 7zip/UI/Common/OpenArchive 7zip/UI/Common/PropIDUtils
    7zip/UI/Common/SetProperties)

set(_7z_sources)
foreach(_f IN LISTS _7z_c_files)
    list(APPEND _7z_sources "${_7z}/C/${_f}.c")
endforeach()
foreach(_f IN LISTS _7z_cpp_files)
    list(APPEND _7z_sources "${_7z}/CPP/${_f}.cpp")
endforeach()

add_library(sevenzip STATIC ${_7z_sources})
target_include_directories(sevenzip SYSTEM PUBLIC "${_7z}/CPP" "${_7z}/C")
target_compile_definitions(sevenzip PUBLIC Z7_EXTRACT_ONLY)
# The library is third-party code: keep its build quiet and do not hold it to our warnings.
target_compile_options(sevenzip PRIVATE -w)
# Its decoders are the launcher's hot path: -O2 decodes 3 to 5 % faster than the build type's -Os
# (LZMA2 and PPMd, measured under Wine) for about 145 KiB more launcher. At -O2, GCC 12 for i686
# splits inline COM Release methods into a part whose section conflicts with the method's own
# ("section type conflict"): no partial inlining.
target_compile_options(sevenzip PRIVATE -O2 -fno-partial-inlining)
# GCC 12 devirtualizes IInArchive::Release here speculatively and then wants the hash handler.
set_source_files_properties("${_7z}/CPP/7zip/UI/Common/Extract.cpp"
    PROPERTIES COMPILE_OPTIONS "-fno-devirtualize-speculatively")
target_link_libraries(sevenzip PUBLIC oleaut32 uuid advapi32 user32)
