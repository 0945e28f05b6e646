# Renders the game's icon with the game itself: the icon scene (the look-dev scene without its screens, framed closer) drawn offscreen into a
# square PNG. Run at build time with
#   cmake -DTHRONG=<program> -DASSETS=<assets folder> -DOUT=<png> -DWORK=<scratch folder> -P RenderIcon.cmake
# On a machine where the game cannot draw (no OpenGL 3.3, even in software) the PNG is not
# made; the install then takes the drawn fallback icon (packaging/throng.svg) and says so.
file(REMOVE "${OUT}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen THRONG_ASSETS_DIR=${ASSETS}
          ${THRONG} --scene ${ASSETS}/scenes/icon.json --window 256x256 --frames 40 --screenshot ${OUT} --data-dir ${WORK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 120)
if(NOT result EQUAL 0 OR NOT EXISTS "${OUT}")
  file(REMOVE "${OUT}")
  message(WARNING "throng: the icon could not be rendered by the game (no OpenGL here?); "
                  "the install uses the fallback packaging/throng.svg.\n${output}")
endif()
# Stamp so the build does not render again until the program or the assets change.
file(TOUCH "${WORK}/icon.stamp")
