/*
 * Walks a package part by part until it reaches the wanted page, then collects that page's markup
 * followed by its resource dictionaries and colour profiles, each as a name, a kind and its bytes.
 * The parts are read through the same COM interfaces that a filter uses. Whatever cannot be named,
 * listed or read ends the walk with a PackageError, so a caller never gets a partial list.
 */
#include "pagerender/PageMarkup.h"

#include <filterpipeline.h>
#include <wrl/client.h>

#include "xps/PackageError.h"
#include "xps/PackageReader.h"
#include "xps/PartName.h"
#include "xps/PartStore.h"
#include "xps/PartStreams.h"

namespace host::pagerender
{
namespace
{

using Microsoft::WRL::ComPtr;
using render::PagePart;
using render::PartKind;

std::string NameOf(IPartBase* part)
{
    BSTR uri = nullptr;
    if (FAILED(part->GetUri(&uri)) || !uri)
    {
        // A failed call may still have set the string, and SysFreeString accepts null.
        SysFreeString(uri);
        throw xps::PackageError("a part has no name");
    }
    std::string name = xps::RootedName(xps::Narrow(uri));
    SysFreeString(uri);
    return name;
}

// The stream refuses a part past the limit of its kind.
std::vector<std::byte> BytesOf(IPartBase* part, const std::string& name)
{
    ComPtr<IPrintReadStream> stream;
    std::vector<std::byte> bytes;
    if (FAILED(part->GetStream(&stream)) || !stream ||
        xps::ReadWhole(*stream.Get(), bytes.max_size(), bytes) != xps::WholeRead::Done)
    {
        throw xps::PackageError("cannot read " + name);
    }
    return bytes;
}

template <class I>
void Add(std::vector<PagePart>& parts, I* part, PartKind kind)
{
    // The name is fetched first because BytesOf needs it for its error message.
    std::string name = NameOf(part);
    std::vector<std::byte> bytes = BytesOf(part, name);
    parts.push_back({std::move(name), kind, std::string(), std::move(bytes)});
}

}  // namespace

std::vector<PagePart> PageMarkupOf(const std::string& path, int pageIndex, const std::string& scratchFolder)
{
    xps::PackageReader reader(path, xps::PartStore::Create(scratchFolder));
    int pagesBefore = pageIndex;
    while (const ComPtr<IUnknown> part = reader.Next())
    {
        ComPtr<IFixedPage> page;
        // The count goes down only for fixed pages, as a part of another type ends the condition
        // early. For page index 2, the first two pages see 2 and 1 and are skipped; the third sees
        // 0 and is taken.
        if (FAILED(part.As(&page)) || pagesBefore-- > 0)
        {
            continue;
        }
        std::vector<PagePart> parts;
        Add(parts, page.Get(), PartKind::FixedPage);
        ComPtr<IXpsPartIterator> resources;
        if (FAILED(page->GetXpsPartIterator(&resources)) || !resources)
        {
            throw xps::PackageError("cannot list the resources of " + parts.front().name);
        }
        for (resources->Reset(); !resources->IsDone(); resources->Next())
        {
            BSTR uri = nullptr;
            ComPtr<IUnknown> resource;
            const HRESULT hr = resources->Current(&uri, &resource);
            // Freed before the result is checked, so the throw below leaks nothing; Add asks the
            // part itself for its name.
            SysFreeString(uri);
            if (FAILED(hr) || !resource)
            {
                throw xps::PackageError("cannot list the resources of " + parts.front().name);
            }
            ComPtr<IPartResourceDictionary> dictionary;
            ComPtr<IPartColorProfile> profile;
            // A resource that is neither a dictionary nor a colour profile is passed over without
            // being read.
            if (SUCCEEDED(resource.As(&dictionary)))
            {
                Add(parts, dictionary.Get(), PartKind::ResourceDictionary);
            }
            else if (SUCCEEDED(resource.As(&profile)))
            {
                Add(parts, profile.Get(), PartKind::ColorProfile);
            }
        }
        // The page itself is always the first entry; parts after this page are not asked for.
        return parts;
    }
    return {};
}

}  // namespace host::pagerender
