#pragma once

#include "imaging/IDlutParameter.h"
#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/DacsInput.h"
#include "imaging/dacs/IParameter.h"

namespace base::imaging::dacs
{

// A device lookup table record: a name and the 17 x 17 x 17 grid. The file holds no input curves; the record's
// are the identity.
class DlutParameter : public IDlutParameter, public IParameter
{
public:
    DlutParameter() = default;

    // Reads one record at the stream's position; a record that the stream cannot hold is refused with
    // "invalid dacs file format.".
    std::istream& Read(std::istream& stream) override;

    // The same from a file being read.
    void ReadFrom(DacsInput& input);

    const char* GetName() const override { return m_name; }
    const DlutTable* GetTable() const override { return &m_table; }

private:
    char m_name[format::kRecordNameSize + 1] = {};
    DlutTable m_table = {};
};

}  // namespace base::imaging::dacs
