// Fits the programme table to the tablet's page and gives its rows room.
(function () {
  var tables = document.getElementsByTagName('table');
  for (var i = 0; i < tables.length; i++) {
    tables[i].style.width = '100%';
    tables[i].style.fontSize = '17px';
  }
  document.body.style.margin = '12px';
})();
