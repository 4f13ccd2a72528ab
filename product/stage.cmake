# Lays the product out as an installation under a machine root:
#
#   ${QW_STAGE_DIR}/drive_c/Pardovane/2010/   the plug-ins' folder:
#       PDVDRU2010.x64.ARX (the command window), QIXWYN.MNU (menu file, built by
#       menugen from QIXWYNCMD.JSON), QIXWYN.amb (icon strip, built by icongen),
#       QixWyn.arx, YIVCMDS.JSON, QIXWYNCMD.JSON,
#       qixwyn/qixwyn.json, qixwyn/QIXWYN.LAY, qixwyn/QIXWYNSTYLE.JSON,
#       qixwyn/SCREWS.JSON (draw-data figures of the clamp screws),
#       the setup program and the uninstall launchers with libwinstub.so
#   ${QW_STAGE_DIR}/drive_c/Pardovane/DATA/   size tables *.DAX (built by daxgen)
#   ${QW_STAGE_DIR}/drive_c/Pardovane/SPEC/   part scripts *.LUA
#   ${QW_STAGE_DIR}/drive_c/Pardovane/SLD/    slide library QIXWYN.SLB (built by sldgen)
#
# Text files are kept in UTF-8 here and staged in code page 949, the code
# page in which the plug-ins read them.

set(QW_PRODUCT_ROOT ${QW_STAGE_DIR}/drive_c/Pardovane)
set(QW_PRODUCT_INSTALL ${QW_PRODUCT_ROOT}/2010)
set(QW_PRODUCT_DATA ${QW_PRODUCT_ROOT}/DATA)
set(QW_PRODUCT_SPEC ${QW_PRODUCT_ROOT}/SPEC)
set(QW_PRODUCT_SLD ${QW_PRODUCT_ROOT}/SLD)

set(_qw_src ${CMAKE_CURRENT_SOURCE_DIR})
set(_qw_cp949 ${_qw_src}/cp949.cmake)
# Programs and plug-ins are staged by stage_file.cmake: a new file renamed
# over the old one, never rewritten in place under a host that loaded it.
set(_qw_stage_file ${_qw_src}/stage_file.cmake)
set(_qw_outputs)

# source file (relative to product/) -> staged file
function(_qw_stage_text src dst)
  add_custom_command(
    OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -DIN=${_qw_src}/${src} -DOUT=${dst} -P ${_qw_cp949}
    DEPENDS ${_qw_src}/${src} ${_qw_cp949}
    COMMENT "Staging ${src}"
    VERBATIM)
  set(_qw_outputs ${_qw_outputs} ${dst} PARENT_SCOPE)
endfunction()

_qw_stage_text(YIVCMDS.JSON ${QW_PRODUCT_INSTALL}/YIVCMDS.JSON)
_qw_stage_text(QIXWYNCMD.JSON ${QW_PRODUCT_INSTALL}/QIXWYNCMD.JSON)
_qw_stage_text(qixwyn/qixwyn.json ${QW_PRODUCT_INSTALL}/qixwyn/qixwyn.json)
_qw_stage_text(qixwyn/QIXWYN.LAY ${QW_PRODUCT_INSTALL}/qixwyn/QIXWYN.LAY)
_qw_stage_text(qixwyn/QIXWYNSTYLE.JSON ${QW_PRODUCT_INSTALL}/qixwyn/QIXWYNSTYLE.JSON)
_qw_stage_text(qixwyn/SCREWS.JSON ${QW_PRODUCT_INSTALL}/qixwyn/SCREWS.JSON)

file(GLOB _qw_scripts CONFIGURE_DEPENDS ${_qw_src}/scripts/*.LUA)
foreach(f ${_qw_scripts})
  get_filename_component(n ${f} NAME)
  _qw_stage_text(scripts/${n} ${QW_PRODUCT_SPEC}/${n})
endforeach()

if(TARGET daxgen)
  file(GLOB _qw_tables CONFIGURE_DEPENDS ${_qw_src}/tables/*.daxsrc)
  foreach(f ${_qw_tables})
    get_filename_component(n ${f} NAME_WE)
    set(dst ${QW_PRODUCT_DATA}/${n}.DAX)
    add_custom_command(
      OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QW_PRODUCT_DATA}
      COMMAND daxgen ${f} ${dst}
      DEPENDS daxgen ${f}
      COMMENT "Building size table ${n}.DAX"
      VERBATIM)
    list(APPEND _qw_outputs ${dst})
  endforeach()
endif()

# The slide library of the previews: drawn from the staged part scripts,
# tables and specification, so it follows them.
if(TARGET sldgen AND TARGET daxgen)
  set(_qw_slb ${QW_PRODUCT_SLD}/QIXWYN.SLB)
  add_custom_command(
    OUTPUT ${_qw_slb}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QW_PRODUCT_SLD}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:sldgen> ${QW_STAGE_DIR} ${_qw_slb}
    DEPENDS sldgen ${_qw_outputs}
    COMMENT "Building the slide library QIXWYN.SLB"
    VERBATIM)
  list(APPEND _qw_outputs ${_qw_slb})
endif()

# The command window's menu file, from the command file, and its icon strip.
if(TARGET menugen AND TARGET icongen)
  add_custom_command(
    OUTPUT ${QW_PRODUCT_INSTALL}/QIXWYN.MNU
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QW_PRODUCT_INSTALL}
    COMMAND menugen ${_qw_src}/QIXWYNCMD.JSON ${QW_PRODUCT_INSTALL}/QIXWYN.MNU
    DEPENDS menugen ${_qw_src}/QIXWYNCMD.JSON
    COMMENT "Building the menu file QIXWYN.MNU"
    VERBATIM)
  add_custom_command(
    OUTPUT ${QW_PRODUCT_INSTALL}/QIXWYN.amb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QW_PRODUCT_INSTALL}
    COMMAND icongen ${_qw_src}/icons/QIXWYN.icons ${QW_PRODUCT_INSTALL}/QIXWYN.amb
    DEPENDS icongen ${_qw_src}/icons/QIXWYN.icons
    COMMENT "Building the icon strip QIXWYN.amb"
    VERBATIM)
  list(APPEND _qw_outputs ${QW_PRODUCT_INSTALL}/QIXWYN.MNU ${QW_PRODUCT_INSTALL}/QIXWYN.amb)
endif()

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QW_PRODUCT_SLD}
  DEPENDS ${_qw_outputs}
  COMMENT "Staging the installation under ${QW_STAGE_DIR}")

if(TARGET QixWyn)
  add_custom_command(TARGET stage POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DIN=$<TARGET_FILE:QixWyn>
            -DOUT=${QW_PRODUCT_INSTALL}/$<TARGET_FILE_NAME:QixWyn> -P ${_qw_stage_file}
    VERBATIM)
  add_dependencies(stage QixWyn)
endif()

# The setup program and the uninstall launchers under the names of product
# row "DRU" (the launchers start the setup program from their own folder:
# "uninstall" chooses "DRUSETUP.x64.EXE" by its name, "uninstall-stub"
# always starts "DRUSetup.exe"), and beside them the Windows stand-in they
# run on (their run path is their own folder). The plug-ins take it, with
# the host's library, from the host program that loads them.
set(_qw_dru_programs
  ZelSetup DRUSETUP.x64.EXE
  ZelSetup DRUSetup.exe
  uninstall DRUUninstall.x64.exe
  uninstall-stub DRUUninstall.exe
  platform_win libwinstub.so)
while(_qw_dru_programs)
  list(POP_FRONT _qw_dru_programs _qw_target _qw_name)
  if(TARGET ${_qw_target})
    add_custom_command(TARGET stage POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DIN=$<TARGET_FILE:${_qw_target}> -DOUT=${QW_PRODUCT_INSTALL}/${_qw_name}
              -P ${_qw_stage_file}
      VERBATIM)
    add_dependencies(stage ${_qw_target})
  endif()
endwhile()

# The command window module, under the file name that row "DRU" registers
# for the 2010 release: the start-up plug-in of the installation.
if(TARGET CmdWindow)
  add_custom_command(TARGET stage POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DIN=$<TARGET_FILE:CmdWindow> -DOUT=${QW_PRODUCT_INSTALL}/PDVDRU2010.x64.ARX
            -P ${_qw_stage_file}
    VERBATIM)
  add_dependencies(stage CmdWindow)
endif()
