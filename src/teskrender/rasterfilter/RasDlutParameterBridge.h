#pragma once

#include <cstdint>
#include <string>

#include "DefaultDlutParameter.h"
#include "imaging/dacs/DacsDlb.h"
#include "imaging/dacs/DacsDlutParameterBridge.h"
#include "utility/DriverInfo.h"

namespace base::xps::printschema
{
class DacsTypeData;
}  // namespace base::xps::printschema

namespace teskrender::rasterfilter
{

// The raster filter's provider of device lookup tables: the tables of the colour parameter file that the print
// ticket names, or the built-in table. Each filter owns one and sets it as its thread's provider before every
// band, so filters running side by side never see each other's tables.
//
// A file is read once and kept while the tickets name it; naming a file that is not there keeps the tables in
// use. The name must stay inside the driver directory: an absolute path, a drive, or a step up ("..") fails.
class RasDlutParameterBridge : public base::imaging::dacs::DacsDlutParameterBridge
{
public:
    RasDlutParameterBridge() = default;
    RasDlutParameterBridge(const RasDlutParameterBridge&) = delete;
    RasDlutParameterBridge& operator=(const RasDlutParameterBridge&) = delete;

    // The built-in table for every index while no file is in use, else the file's table of that index. The
    // object stays owned here and valid until the next Configure that reads a file.
    const base::imaging::IDlutParameter* DoGetDlutParameter(std::uint16_t index) override;

    // Chooses the file that the ticket's JobDacsType names, relative to the driver directory, and reads it when
    // it is another than the one in use. `params` are the job's ticket parameters (`PrintTicketParams`).
    template <class TicketParams>
    void Configure(const base::utility::DriverInfo& driverInfo, const TicketParams& params)
    {
        Configure(driverInfo.GetDriverDirectory(), params.GetDacsType());
    }

    // The same from the driver directory (forward slashes) and the feature itself.
    void Configure(const std::wstring& driverDirectory, const base::xps::printschema::DacsTypeData& dacsType);

    // The table of that index in the file in use. Throws std::invalid_argument "dacsDlb is null." while no file
    // was read, std::logic_error when the file has no lookup-table block or the record is not a table; an index
    // beyond the block fails as the block refuses it.
    const base::imaging::IDlutParameter* GetDacsDlutParameter(std::uint16_t index) const;

    // True when a ticket's file name stays inside the directory it is joined to: relative, no drive, no stream
    // name, no step up, whichever separator it uses.
    static bool IsContainedFileName(const std::wstring& fileName);

private:
    void ReadFile(const std::wstring& path);

    const base::imaging::dacs::DacsDlb* m_pDacsDlb = nullptr;  // the member reader once a file was read
    std::wstring m_path;                                       // the file in use; empty: the built-in table
    DefaultDlutParameter m_defaultDlutParameter;
    base::imaging::dacs::DacsDlb m_dacsDlb;
};

}  // namespace teskrender::rasterfilter
