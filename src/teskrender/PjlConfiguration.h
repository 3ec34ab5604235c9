#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rasterfilter/IPjlConfiguration.h"

namespace teskrender
{

// The PJL settings of this system: filled from the job's facts and the merged ticket at every Configure and read
// by the PJL stage when a document starts. The items this printer does not take are declined with an empty
// NotSupportedException, so the header leaves them out.
class PjlConfiguration final : public rasterfilter::IPjlConfiguration
{
public:
    static constexpr std::uint32_t kColorModeColor = 1;
    static constexpr std::uint32_t kColorModeGrayscale = 2;

    std::uint32_t GetEnterLanguage() const override { return 0; }  // TESK
    std::uint32_t GetStringCodeSet() const override { return 0; }  // UTF-8
    const wchar_t* GetComputerName() const override { return m_computerName.c_str(); }
    const wchar_t* GetLoginUserName() const override { return m_userName.c_str(); }
    const wchar_t* GetJobOwnerName() const override { return GetLoginUserName(); }
    const wchar_t* GetJobOwnerPassword() const override { return L""; }
    const wchar_t* GetDocumentName() const override { return m_documentName.c_str(); }
    std::uint32_t GetCollateType() const override { return m_collateType; }
    std::uint32_t GetCopies() const override { return m_copies; }
    std::uint32_t GetColorMode() const override { return m_colorMode; }
    std::uint16_t GetBitsPerPixel() const override { return static_cast<std::uint16_t>(m_bitsPerPixel); }
    std::uint32_t GetDecomposeMode() const override { return 0; }  // RASTER
    std::uint16_t GetResolution() const override { return static_cast<std::uint16_t>(m_resolution); }
    std::uint32_t GetTrayIndex() const override { return m_trayIndex; }
    std::uint32_t GetSubstituteTray() const override { return 0; }  // AUTO
    std::uint32_t GetOutputBin() const override { return 0; }       // NORMAL
    std::uint32_t GetPageOrder() const override { return 0; }       // NORMAL
    const wchar_t* GetPaperType() const override { return m_paperType.c_str(); }

    std::uint32_t GetLetterHeadDuplex() const override;
    std::uint32_t GetTrappingMode() const override;
    std::uint32_t GetEdgeEnhanceMode() const override;
    std::uint16_t GetDftValue() const override;
    const std::vector<std::wstring>& GetJobAttributes() const override { return m_jobAttributes; }
    const std::vector<std::wstring>& GetSetCommands() const override;

    // Fills the settings in a fixed order; a step that throws leaves the later ones as they were.
    void Configure(const base::print::JobInfo& jobInfo, const PrintTicketParams& params) override;

private:
    std::wstring m_computerName;
    std::wstring m_userName;
    std::wstring m_documentName;
    std::wstring m_paperType;
    std::uint32_t m_collateType = 0;
    std::uint32_t m_copies = 1;
    std::uint32_t m_colorMode = 0;
    std::uint32_t m_resolution = 600;  // dots per inch
    std::uint32_t m_trayIndex = 1;
    std::vector<std::wstring> m_jobAttributes;
    std::uint32_t m_bitsPerPixel = 8;  // replaced by the first Configure
};

}  // namespace teskrender
