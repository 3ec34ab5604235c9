#pragma once

#include <cstdint>

#include "imaging/dacs/IDacsDlbBase.h"
#include "imaging/dacs/IParameter.h"

namespace base::imaging::dacs
{

// One named block of a colour parameter file: its records, reached through the block's index table.
class IParameterBlock : public IDacsDlbBase
{
public:
    // The record that index table entry `index` names, owned by the block. An index at or above
    // `GetParameterCount` throws std::out_of_range "invalid index is specified.".
    virtual const IParameter* GetParameter(std::uint16_t index) const = 0;

    // The number of index table entries; 0 for a block without records.
    virtual std::uint64_t GetParameterCount() const = 0;
};

}  // namespace base::imaging::dacs
