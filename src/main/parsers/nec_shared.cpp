/*
 * Matches a NEC transfer record with an earlier leg of its call and then keeps the call in the
 * ring of its site, doing nothing when there is no scene or matching is off.
 */
#include "main/parsers/nec_shared.h"

namespace ovira {

int Nec_Site_Number(std::string_view site) {
  if (site.size() == 1 && site[0] >= '1' && site[0] <= '9') return site[0] - '0';
  return 1;
}

void Set_Nec_Transfer_Words(ParserRun& run) { Set_Status_Words(run, "โอนมา", "Transfer"); }

void Match_And_Keep_Leg(ParserRun& run, bool transfer, std::string_view format_name) {
  if (!run.services.transfer_scene) return;
  std::optional<TransferScene> scene =
      run.services.transfer_scene(LegFamily::NEC, run.edition, run.settings.site.str_Current_Site);
  if (!scene) return;
  scene->format_name = format_name;
  scene->enabled = run.settings.system.str_bTransferFindData;
  if (!scene->enabled) return;
  CurrentCall& call = run.call;
  if (transfer) {
    // Copies: the matcher may change the call it is handed.
    const std::string E = call.str_Call_Extension, D = call.str_Call_DialNumber, T = call.str_Call_Trunk,
                      K = call.str_Call_Destype, A = call.str_Call_Date, H = call.str_Call_LongTime;
    if (run.edition == ParserEdition::Live)
      Action_bTransferFindData(call, *scene, E, D, T, K, A, H);
    else
      Find_Transfer_Leg_Reload(call, *scene, E, D, T, K, A, H);
  }
  // Runs after the search, so a call cannot be matched with its own new entry, and it sees
  // whatever the matcher changed in the call.
  Write_Leg(*scene, call);
}

}  // namespace ovira
