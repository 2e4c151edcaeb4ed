#!/usr/bin/env bash
# A short soak of the real program: 54 hack commands in a row, mixed (label clicks, tray icon
# double-clicks, the menus of the window and of the tray icon), each result checked. The long
# run, with its resident-memory figures, is bench/soak.
exec bash "$(dirname "$0")/../../bench/soak" --count 54 --no-memory-check --vadoduvo "$1"
