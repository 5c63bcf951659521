/*
 * Defines the help window's four pictures as Base64 text of PNG files. Each is split into adjacent
 * string literals, which the language joins into one. Window_About turns kLogo into a picture by
 * passing its Latin-1 text to ImagesX::PictureFromString.
 */
#include "windows/HelpPictures.h"

namespace windows::HelpPictures {

// Together with the header's extern declarations, these definitions have external linkage, so each
// string exists once in the program and lives as long as the program.
const char* const kClosedBook = "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAANUlEQVR42mNgoCYQ0U35D8IaAQvw"
                                "YpCaIWDAnTsVWDH9DBgGgTjSDfj16xdBTJEBOF1ADgAARe1b0YgGoOQAAAAASUVORK5CYII=";

const char* const kOpenBook = "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAOklEQVR42mNgGB7gPw4wbdo0MMYF"
                              "wJo1Ahb8J9cAkF64ARU9WzAwzABschgGjLqACi4YWAMowQOfjwCoszZLdGhS8QAAAABJRU5ErkJg"
                              "gg==";

const char* const kPage = "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAPUlEQVR42mNgoCbIy8v7jw8TZQA2"
                          "ABMnaAghAwgags8AoryCywB0wwgaEFWxDysm2wujLhhyLiAGUzUHAwDm46/XgvdDsQAAAABJRU5E"
                          "rkJggg==";

const char* const kLogo = "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAByElEQVR42u2X2StEURzH/T/kD6KI"
                          "EM2UNWsMhbFFZI2smUaNpdDITKNhcNdzFxKJPDASivIgL19zbs00yTXbvWPJqc/Dved3ft/Puffl"
                          "nIyM//HbRmZWNr7C9OA54sA0WcKkuIxxcQ0j4gaGRDcGBA/6BJ/xIuGGTmkai2QO82QRM8SJKdEV"
                          "ERgUt9AveNEr7KBL2EMHf2CMCG2wKo3CJU1gSZqCg8xigSzofv4ewQ+7EEA7z6CN59HCk+Ql6MJ1"
                          "eRBr0jBWpDHE+vcfsfEimnkZjdxR4hJ0gVvuw6bcr0kkGh6GhtdzJ6jlTuOXoIUe2Y5tuTsk0Zt0"
                          "eJha7gzV3DmquIv4JGiRT2mHV+5MOTwYDGpUcpcoZ69iC9CCXcUGv9JqWHj42cpew8LefC1BJ/eV"
                          "JgSUZkPDKWXsLUrZO30BOsGqdWCUehwqDSkFfwynlLD3KGYfUMQ8fi5BXwpqNXi1xtCdR1PIPKGA"
                          "edYXkNQKkBBG7jyafOYFeSF0BVTVqhFv8PGRJUI89bnMq4auQA7zpmGWQHT/vyGQKDEF0klSpx1T"
                          "w3+EQDokUj50mi5gpoShx29Tw42WMPUikraLyrcF/5irmVnjHfJgX2MCSkayAAAAAElFTkSuQmCC";

} // namespace windows::HelpPictures
