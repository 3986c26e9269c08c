/*
 * Hands out the binding rows for the CSV and PNG export buttons and the record toggle, from a
 * static table that stays valid after the call.
 */
#include "app/callback_tables.h"
#include "gui/export.h"
#include "gui/recording.h"

const CallbackBinding* ExportCallbacks(std::size_t* count)
{
    static const CallbackBinding table[] = {
        KARVO_CTRL_CALLBACK(CC_BTNChartCsv), KARVO_CTRL_CALLBACK(CC_BTNVideoCsv),
        KARVO_CTRL_CALLBACK(CC_BTNChartPng), KARVO_CTRL_CALLBACK(CC_BTNVideoPng),
        KARVO_CTRL_CALLBACK(CC_BTNLinePng),  KARVO_CTRL_CALLBACK(CC_TOGGBTN_Record),
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
