/*
 * Reads fields of the current program record; nothing is cached, so each answer follows the record
 * that is current at the call.
 */
#include "editor/program_record.h"

#include "formats/textfns.h"
#include "tables/xbase_data.h"

namespace velkan {

std::string program_name() { return vk::trim(vk::FIELD_GET("PRGNAME").text()); }
std::string program_description() { return vk::trim(vk::FIELD_GET("PRGDES").text()); }
int variable_count() { return static_cast<int>(vk::FIELD_GET("VN").num()); }

}  // namespace velkan
