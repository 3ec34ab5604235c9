#pragma once

#include <map>
#include <memory>
#include <string>

#include "imaging/dacs/DacsFormat.h"
#include "imaging/dacs/IDacsDlbBase.h"
#include "imaging/dacs/IParameterBlock.h"
#include "imaging/dacs/ParameterBlock.h"

namespace base::imaging::dacs
{

// The reader of a colour parameter file: its header and its blocks, filed by the name each block carries.
// The layout and what is refused are in DacsFormat.h.
class DacsDlb : public IDacsDlbBase
{
public:
    DacsDlb() = default;

    // Reads one file from a seekable binary stream; positions in it count from the stream's start. Blocks of a
    // name already held are replaced, others are added, and the header is overwritten. A file that is not a
    // valid parameter file is refused: the located text "invalid dacs file format." is logged at level 2 and
    // thrown as std::runtime_error; the blocks read before the refusal stay.
    std::istream& Read(std::istream& stream) override;

    // The magic, "HOST_DRV" once a file was read.
    const char* GetName() const override { return m_magic; }

    // The 16 characters of the header text.
    virtual const char* GetHeaderText() const { return m_headerText; }

    // The block of exactly that name, owned by this reader, or null when there is none.
    virtual const IParameterBlock* GetParameterBlock(const char* pName) const;

private:
    std::map<std::string, std::shared_ptr<ParameterBlock>> m_blocks;
    char m_magic[format::kMagicSize + 1] = {};
    char m_headerText[format::kHeaderTextSize + 1] = {};
    char m_headerWord[format::kHeaderWordSize + 1] = {};  // kept; nothing interprets it
};

}  // namespace base::imaging::dacs
