#include "xps/printschema/DefaultPrintTicket.h"

#include <stdexcept>

#include "exception/Check.h"
#include "xml/XmlUtility.h"

namespace base::xps::printschema
{
namespace
{

// The driver's defaults for every private feature the filters read, and the page scaling they start from. The
// private prefix ns0000 stands only inside name values, so it needs no declaration, and it is ns0000 whatever the
// driver INI names.
constexpr wchar_t kBuiltInPrintTicket[] =
    LR"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:xsd="http://www.w3.org/2001/XMLSchema"
                 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                 xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
                 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords">
  <psf:Feature name="ns0000:JobPaperSizeMismatchSetting">
    <psf:Option name="ns0000:Error"/>
  </psf:Feature>
  <psf:Feature name="psk:PageScaling">
    <psf:Option name="psk:FitApplicationMediaSizeToPageMediaSize"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobIcmMode">
    <psf:Option name="ns0000:ZqAcct"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobCompress">
    <psf:Option name="ns0000:Type1">
      <psf:Property name="ns0000:Threshold">
        <psf:Value xsi:type="xsd:integer">1073741824</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:AlignementBytes">
        <psf:Value xsi:type="xsd:integer">8</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:PagePrintableMediaSize">
    <psf:Option name="ns0000:PrintableMediaSize">
      <psf:Property name="ns0000:MinWidth">
        <psf:Value xsi:type="xsd:integer">0</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:MinHeight">
        <psf:Value xsi:type="xsd:integer">0</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:MaxWidth">
        <psf:Value xsi:type="xsd:integer">999999</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:MaxHeight">
        <psf:Value xsi:type="xsd:integer">999999</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobDlutContentType">
    <psf:Option name="ns0000:DlutIndex">
      <psf:Property name="ns0000:Image">
        <psf:Value xsi:type="xsd:integer">0</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:Text">
        <psf:Value xsi:type="xsd:integer">0</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:Graphics">
        <psf:Value xsi:type="xsd:integer">0</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="ns0000:JobDacsType">
    <psf:Option name="ns0000:Debug"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobTeskType">
    <psf:Option name="ns0000:Type6"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobTeskVersion">
    <psf:Option name="ns0000:Version1"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobBitsPerPixel">
    <psf:Option name="ns0000:Bits8"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobOutputPDLType">
    <psf:Option name="ns0000:Tesk"/>
  </psf:Feature>
  <psf:Feature name="ns0000:JobOptionalPjlJobAttributes">
    <psf:Option name="ns0000:ImageParameters">
      <psf:Property name="ns0000:Color">
        <psf:Value xsi:type="xsd:string">@TCPR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@TUCR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@TTRC=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@TSCR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@GCPR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@GUCR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@GTRC=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@GSCR=11</psf:Value>
        <psf:Value xsi:type="xsd:string">@IUCR=12</psf:Value>
        <psf:Value xsi:type="xsd:string">@ITRC=12</psf:Value>
        <psf:Value xsi:type="xsd:string">@ISCR=12</psf:Value>
        <psf:Value xsi:type="xsd:string">@ICPR=12</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:None">
        <psf:Value xsi:type="xsd:string">@TCPR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@TUCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@TTRC=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@TSCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@GUCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@GTRC=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@GCPR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@GSCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@ICPR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@IUCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@ITRC=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@ISCR=31</psf:Value>
        <psf:Value xsi:type="xsd:string">@FCMS=ON</psf:Value>
      </psf:Property>
      <psf:Property name="ns0000:Grayscale">
        <psf:Value xsi:type="xsd:string">@TCPR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@TUCR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@TTRC=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@TSCR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@GCPR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@GUCR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@GTRC=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@GSCR=33</psf:Value>
        <psf:Value xsi:type="xsd:string">@ICPR=34</psf:Value>
        <psf:Value xsi:type="xsd:string">@IUCR=34</psf:Value>
        <psf:Value xsi:type="xsd:string">@ITRC=34</psf:Value>
        <psf:Value xsi:type="xsd:string">@ISCR=34</psf:Value>
      </psf:Property>
    </psf:Option>
  </psf:Feature>
</psf:PrintTicket>)";

// Whether the path names something in the file system; a failing test (other than "not there") throws.
bool Exists(const std::wstring& path)
{
    if (path.empty())
    {
        return false;
    }
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    {
        return false;
    }
    exception::Fail<std::runtime_error>("The default print ticket's file could not be tested.");
}

}  // namespace

Microsoft::WRL::ComPtr<IXMLDOMDocument2> LoadDefaultPrintTicket(const utility::DriverInfo& driverInfo)
{
    const std::wstring& path = driverInfo.GetPrintTicketFilePath();
    if (Exists(path))
    {
        try
        {
            Microsoft::WRL::ComPtr<IXMLDOMDocument2> ticket;
            xml::XmlUtility::LoadFile(&ticket, path);
            return ticket;
        }
        catch (...)
        {
            // A file that does not load is no reason to stop: the built-in ticket stands in.
        }
    }
    return LoadBuiltInPrintTicket();
}

Microsoft::WRL::ComPtr<IXMLDOMDocument2> LoadBuiltInPrintTicket()
{
    Microsoft::WRL::ComPtr<IXMLDOMDocument2> ticket;
    xml::XmlUtility::LoadXml(&ticket, kBuiltInPrintTicket);
    return ticket;
}

}  // namespace base::xps::printschema
