/*
 * Gives both coders their own parameter record, with its sizes derived before normalising.
 */
#include "alla/Core.h"

namespace alla
{
namespace
{

constexpr std::int32_t kErrorCoreAlloc = 160;

}  // namespace

Core::Core(const Info& info) : m_errors(info.error_record), m_allocator(info.allocator)
{
    m_info = Owned<Info>::make(info.allocator, info);
    if (!m_info)
    {
        fail(kErrorCoreAlloc);
        return;
    }
    m_info->components = m_info->derive_components();
    m_info->pixel_size = m_info->components;
    const std::int32_t code = m_info->normalize_alla_info();
    if (code != 0)
    {
        // The code is recorded first; derived constructors then see has_info() false and stop.
        fail(code);
        m_info.reset();
    }
}

Core::~Core() = default;

}  // namespace alla
