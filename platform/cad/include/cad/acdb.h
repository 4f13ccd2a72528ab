// Drawing database services: entities from DXF group lists, symbol tables,
// system variables, coordinate transformation, selection sets, host
// commands. Implemented in platform/cad/src; object-level classes (groups,
// block references, attributes) are declared in cad/dbobjects.h.
#pragma once
#include <cstdint>
#include "cad/ads.h"

// --- entities --------------------------------------------------------------
// Creates one entity (or a block definition piece: BLOCK ... ENDBLK, INSERT
// followed by ATTRIB ... SEQEND) in the current space from a DXF group list.
int acdbEntMake(const resbuf* ent);
int acdbEntMakeX(const resbuf* ent, ads_name result);
int acdbEntLast(ads_name result);
// With a nil name: the first entity. Steps into ATTRIB, VERTEX and SEQEND.
int acdbEntNext(const ads_name ent, ads_name result);
resbuf* acdbEntGet(const ads_name ent);
resbuf* acdbEntGetX(const ads_name ent, const resbuf* apps);
int acdbEntDel(const ads_name ent);
int acdbEntMod(const resbuf* ent);

// --- tables -----------------------------------------------------------------
// table: "LAYER", "LTYPE", "STYLE", "APPID", "BLOCK", "DIMSTYLE".
resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* sym, int setnext);
resbuf* acdbTblNext(const ACHAR* table, int rewind);
int acdbRegApp(const ACHAR* app);
// RTNORM when `name` may name a table entry: 1 to 255 characters, no control
// character or DEL, none of < > / \ " : ; ? * | , = ` (a '|' only with
// `pipeAllowed`, as in the names of bound references) and no trailing blank;
// else RTERROR.
int acdbSNValid(const ACHAR* name, int pipeAllowed);

// --- system variables ---------------------------------------------------------
// A string value comes allocated (resval.rstring) and is freed by the caller
// with free()/acutDelString.
int acedGetVar(const ACHAR* sym, resbuf* result);
int acedSetVar(const ACHAR* sym, const resbuf* val);

// --- geometry ----------------------------------------------------------------
// from/to: RTSHORT 0 world, 1 current UCS, 2 display, or RT3DPOINT (entity
// coordinates of that extrusion direction). disp != 0: a displacement.
int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);
ads_real acutAngle(const ads_point pt1, const ads_point pt2);
ads_real acutDistance(const ads_point pt1, const ads_point pt2);
void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result);
int acdbInters(const ads_point from1, const ads_point to1, const ads_point from2, const ads_point to2,
               int teston, ads_point result);

// --- unit conversions ------------------------------------------------------------
// unit -1: the current units (LUNITS / AUNITS); prec -1: LUPREC / AUPREC.
int acdbDisToF(const ACHAR* str, int unit, ads_real* v);
int acdbRToS(ads_real val, int unit, int prec, ACHAR* str);
int acdbAngToS(ads_real v, int unit, int prec, ACHAR* str);
int acdbAngToF(const ACHAR* str, int unit, ads_real* v);

// --- selection sets -------------------------------------------------------------
// ename nil + sname nil: a new empty set in result.
int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
int acedSSDel(const ads_name ename, const ads_name ss);
int acedSSFree(const ads_name sname);
int acedSSLength(const ads_name sname, std::int32_t* len);
int acedSSName(const ads_name ss, std::int32_t i, ads_name entres);
int acedXformSS(const ads_name ssname, ads_matrix genmat);

// --- commands --------------------------------------------------------------------
// Runs a host command (LAYER / -LAYER, -INSERT, -BHATCH, _.UNDO, U, ...) from
// a list of answers, to its end, before it returns.
int acedCmd(const resbuf* rbp);
int acedCommand(int rtype, ...);
