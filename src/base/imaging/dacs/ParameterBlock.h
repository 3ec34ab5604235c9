#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/DacsInput.h"
#include "imaging/dacs/IParameterBlock.h"

namespace base::imaging::dacs
{

// One block of a colour parameter file. Its name's prefix says what its records are: "P_DLUT" lookup tables,
// "P_TRP" trapping, "P_EE" edge enhancement; a block of any other name has no records.
class ParameterBlock : public IParameterBlock
{
public:
    ParameterBlock() = default;

    // Reads one block at the stream's position, replacing what the block held; a block that the stream cannot
    // hold is refused with "invalid dacs file format.".
    std::istream& Read(std::istream& stream) override;

    // The same from a file being read; the block's records are claimed in it.
    void ReadFrom(DacsInput& input);

    const char* GetName() const override { return m_name; }
    const IParameter* GetParameter(std::uint16_t index) const override;
    std::uint64_t GetParameterCount() const override { return m_index.size(); }

private:
    char m_name[format::kBlockNameSize + 1] = {};
    std::vector<std::shared_ptr<IParameter>> m_records;  // in the order of the block's offset table
    std::vector<std::uint16_t> m_index;                  // parameter index -> record number
};

}  // namespace base::imaging::dacs
