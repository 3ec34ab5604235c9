// The driver's rasteriser program, which the raster filter runs once per page in fallback mode: where its files
// lie, its command line and its run.
//
//     "PROGRAM" /save "SPOOL-FILE" PAGE-INDEX "BMP-FILE" 600
//
// It draws the page of that index (from 0, over the whole spooled XPS file) at 600 dpi into the BMP file. An exit
// code below 0 means that it failed.
#pragma once

#include <cstdint>
#include <string>

namespace teskrender
{

// The program always draws at this resolution, so the printer is told it too.
inline constexpr int kRasterProgramResolution = 600;  // dots per inch

struct SpoolFilePaths
{
    std::wstring xps;  // the spooled job
    std::wstring bmp;  // the page the program draws, in the job's private folder
};

// From the spool logging filter's property "ZQ_TemporaryXpsFilename": a leading "//:" goes and backslashes become
// slashes; the BMP file is the XPS file's stem (its name up to its last '.') with ".bmp", in the given folder.
SpoolFilePaths SpoolFilePathsOf(const std::wstring& property, const std::wstring& bmpFolder);

// A new folder in the temporary folder, made exclusively and readable by its owner only, for the job's page BMP:
// beside a spool copy, whose name others can guess, another user could plant a link where the page is written,
// and two jobs of one copy name would share one BMP. With '/' separators. std::runtime_error (logged) when it
// cannot be made.
std::wstring MakePrivateFolder();

// The program's path is quoted like the files, so that a folder with a blank in its name does not start another
// program.
std::wstring RasterProgramCommandLine(const std::wstring& program, const std::wstring& xps, std::uint32_t pageIndex,
                                      const std::wstring& bmp);

// A run that fails may say why in a file beside the BMP file, named as the BMP file with ".txt" added: one line
// of UTF-8 text.
std::wstring ReasonFileOf(const std::wstring& bmp);

// Starts the command line and waits for its end, however long that takes. std::runtime_error (logged)
// "CreateProcess(XpsToRaster) failed." when it cannot start, "XpsToRaster failed." when its exit code is negative;
// the program's reason, when it left one in `reasonFile`, is logged before that as the error it explains. The
// reason file is removed before the run and after it.
void RunRasterProgram(const std::wstring& commandLine, const std::wstring& reasonFile);

}  // namespace teskrender
