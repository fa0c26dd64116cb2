cmake_minimum_required(VERSION 3.25)
# Installs BUILD into PREFIX (emptied first) and checks the installed files; then runs the
# installed tolmex-batch on the installed split-plot example.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(missing "")
foreach(f bin/tolmex bin/tolmex-batch share/applications/tolmex.desktop
          share/icons/hicolor/scalable/apps/tolmex.svg share/man/man1/tolmex-batch.1
          share/tolmex/docs/guia/index.html share/tolmex/docs/guia/modelo.html
          share/tolmex/docs/guia/opcoes.html share/tolmex/docs/guia/pressupostos.html
          share/tolmex/examples/parcela_subdividida_soja.fdt)
  if(NOT EXISTS ${PREFIX}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
file(STRINGS ${PREFIX}/share/applications/tolmex.desktop desktop)
foreach(key "Exec=tolmex" "Icon=tolmex" "Type=Application")
  if(NOT key IN_LIST desktop)
    message(FATAL_ERROR "tolmex.desktop lacks ${key}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/tolmex-batch anova
                        --tabela ${PREFIX}/share/tolmex/examples/parcela_subdividida_soja.fdt
                        --modelo Bloco --modelo Preparo --modelo erro=Bloco*Preparo
                        --modelo Cultivar --modelo Preparo*Cultivar --resposta Prod
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Cultivar")
  message(FATAL_ERROR "installed tolmex-batch failed (${rc}): ${err}")
endif()
