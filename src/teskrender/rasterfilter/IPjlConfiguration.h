#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base::print
{
class JobInfo;
}

namespace teskrender
{
class PrintTicketParams;
}

namespace teskrender::rasterfilter
{

// What the PJL job header asks of the settings. Texts point into the settings object and stay valid until its
// next Configure or its end. A getter of an optional header item may decline it by throwing
// base::exception::NotSupportedException; the header then leaves that item out. Declining any other item fails
// the header. The value sets of the numbers are those of base::pjl::PjlStream.
class IPjlConfiguration
{
public:
    virtual ~IPjlConfiguration() = default;

    virtual std::uint32_t GetEnterLanguage() const = 0;
    virtual std::uint32_t GetStringCodeSet() const = 0;
    virtual const wchar_t* GetComputerName() const = 0;
    virtual const wchar_t* GetLoginUserName() const = 0;
    virtual const wchar_t* GetJobOwnerName() const = 0;
    virtual const wchar_t* GetJobOwnerPassword() const = 0;
    virtual const wchar_t* GetDocumentName() const = 0;
    virtual std::uint32_t GetCollateType() const = 0;
    virtual std::uint32_t GetCopies() const = 0;
    virtual std::uint32_t GetColorMode() const = 0;
    virtual std::uint16_t GetBitsPerPixel() const = 0;
    virtual std::uint32_t GetDecomposeMode() const = 0;
    virtual std::uint16_t GetResolution() const = 0;  // dots per inch
    virtual std::uint32_t GetTrayIndex() const = 0;
    virtual std::uint32_t GetSubstituteTray() const = 0;
    virtual std::uint32_t GetOutputBin() const = 0;
    virtual std::uint32_t GetPageOrder() const = 0;
    virtual const wchar_t* GetPaperType() const = 0;

    // Optional items.
    virtual std::uint32_t GetLetterHeadDuplex() const = 0;
    virtual std::uint32_t GetTrappingMode() const = 0;
    virtual std::uint32_t GetEdgeEnhanceMode() const = 0;
    virtual std::uint16_t GetDftValue() const = 0;
    virtual const std::vector<std::wstring>& GetJobAttributes() const = 0;
    virtual const std::vector<std::wstring>& GetSetCommands() const = 0;

    virtual void Configure(const base::print::JobInfo& jobInfo, const PrintTicketParams& params) = 0;
};

}  // namespace teskrender::rasterfilter
